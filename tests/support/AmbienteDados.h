/*
 * Gives each test a three-row product table, an open query over it and a record of the SQL its
 * connection sends. A test drives an edit with Digita, Enter or SaiDoControle, then checks the
 * commands with comandosCom and the stored value with noBanco. The first reads enviados, which the
 * connection's observer fills; the second asks the database through banco, past the dataset.
 */
#pragma once
// A table of products on a database of its own, a dataset over it, and the
// user's keys for driving the data-aware edits.

#include "platform/db/Conexao.h"
#include "platform/db/Consulta.h"
#include "support/ApresentadorRoteirizado.h"
#include "support/BancoTeste.h"

#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QWidget>
#include <gtest/gtest.h>

#include <memory>

class AmbienteDados : public ::testing::Test {
protected:
    void SetUp() override {
        if (!ServidorTesteDisponivel()) GTEST_SKIP() << "no test server (scripts/test)";
        banco = std::make_unique<BancoTemporario>();
        const auto e = ServidorTeste();
        conexao = std::make_unique<Conexao>(QStringLiteral("ZelvarRede"));
        conexao->setHost(e.host);
        conexao->setPorta(e.port);
        conexao->setUsuario(e.usuario);
        conexao->setSenha(e.senha);
        conexao->setBanco(banco->nome());
        ASSERT_TRUE(conexao->conecta()) << conexao->erro().mensagem.toStdString();
        conexao->setObservador([this](const QString& sql) { enviados << sql; });
        // The first row fills every column, the second has zeros and nulls, and the third has
        // empty strings in cpf and obs, so null and empty can be told apart.
        banco->executa(
            "create table produto (recno int auto_increment primary key, nome varchar(12), ativo char(1),"
            " tipo varchar(10), preco decimal(16,4), qtde double, taxa double, validade date, momento datetime,"
            " cpf varchar(20), obs text, foto longblob) engine=InnoDB;"
            "insert into produto (nome, ativo, tipo, preco, qtde, taxa, validade, momento, cpf, obs, foto) values"
            " ('Arroz', 'S', 'A', 1234.5, 2.5, 18, '2024-12-25', '2024-12-25 13:45:00', '529.982.247-25',"
            "  'linha 1\\nlinha 2', 'foto é texto'),"
            " ('Feijão', 'N', 'B', 8.9, 0, 0, null, null, null, null, null),"
            " ('Café', null, 'X', 0.1, 1.125, 7.5, '2023-06-30', null, '', '', null)");
        q = std::make_unique<Consulta>(conexao.get());
        q->setSql("select * from produto order by recno");
        ASSERT_TRUE(q->abre()) << q->erro().mensagem.toStdString();
        // Drops the opening select, so a test finds only what was sent after SetUp.
        enviados.clear();
    }
    void TearDown() override {
        // The query uses the connection, so it goes first; after a skip all three are null and
        // reset does nothing.
        q.reset();
        conexao.reset();
        banco.reset();
    }

    // Ignores case and leading blanks when matching, but returns each command as it was sent, in
    // sending order.
    QStringList comandosCom(const QString& inicio) const {
        QStringList l;
        for (const auto& s : enviados)
            if (s.trimmed().startsWith(inicio, Qt::CaseInsensitive)) l << s;
        return l;
    }
    QString noBanco(const QString& coluna, int recno) const {
        // Null reads "<null>" and an empty string reads "", as cpf does for Feijão and Café; a
        // recno with no row also gives an empty text.
        const QStringList v = banco->consulta("select ifnull(" + coluna +
                                              ", '<null>') from produto where recno=" + QString::number(recno));
        return v.value(0);
    }

    std::unique_ptr<BancoTemporario> banco;
    std::unique_ptr<Conexao> conexao;
    std::unique_ptr<Consulta> q;
    QStringList enviados;
    ApresentadorRoteirizado roteiro;
};

// The user selects what the widget holds and types over it (an empty text
// deletes it).  Keys go to the widget as a keyboard's would.
inline void Tecla(QWidget* w, int tecla, const QString& texto = QString(), Qt::KeyboardModifiers mod = Qt::NoModifier) {
    QKeyEvent aperta(QEvent::KeyPress, tecla, mod, texto);
    QApplication::sendEvent(w, &aperta);
    QKeyEvent solta(QEvent::KeyRelease, tecla, mod, texto);
    QApplication::sendEvent(w, &solta);
}

inline void Digita(QLineEdit* e, const QString& texto) {
    e->selectAll();
    if (texto.isEmpty()) Tecla(e, Qt::Key_Delete);
    // Key code 0 leaves the line edit to insert the event's text; the first character replaces the
    // selection and the rest follow it.
    for (const QChar c : texto) Tecla(e, 0, QString(c));
}

// Enter: the line edit commits what was typed.
inline void Enter(QWidget* w) { Tecla(w, Qt::Key_Return, QStringLiteral("\r")); }

// The Tab reason matters: QLineEdit does not emit editingFinished when focus is lost to a window
// switch.
inline void SaiDoControle(QWidget* w) {
    QFocusEvent saida(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(w, &saida);
}
