#pragma once
// A movement open on the data module with its lines, as the sales screen
// holds it: the line rules run through the line dataset.
#include "AmbienteItens.h"
#include "formularios/RegistroFormularios.h"
#include "movement/EstMovDb.h"
#include "movement/RegrasLinha.h"
#include "movement/TiposMovimento.h"
#include "platform/sys/Apresentador.h"

#include <QWidget>

#include <memory>

class RegrasLinhaTeste : public AmbienteItens {
protected:
    void SetUp() override {
        AmbienteItens::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        sql(QStringLiteral("insert into unidade (descricao, relacao) values ('UN',0),('CX',12)"));
        sql(QStringLiteral("create table validade (recno int not null auto_increment primary key, Empresa varchar(15),"
                           " Codigo varchar(11), Lote varchar(20), Saldo double, Validade date)"));
        sql(QStringLiteral("create table grade (recno int not null auto_increment primary key, id_estoque int)"));
        produto(QStringLiteral("P1"), 100);
        sql(QStringLiteral("update estoque set unidade='UN'"));
        arq_ = std::make_unique<TEstoqueArq>();
        // The expiry window of a new lot: a double that records what it was asked.
        RegistraFormulario(QStringLiteral("TGeralValidade"), [] { return new QWidget; });
        RegistraEntrada(QStringLiteral("TGeralValidade"), QStringLiteral("ExecutarValidade"),
                        [this](QWidget* w, const PedidoEntrada& p) {
                            validades_ << p.argumentos.join(u'|');
                            delete w;
                        });
    }
    QStringList validades_;
    void TearDown() override {
        arq_.reset();
        LimpaRegistroFormularios();
        AmbienteItens::TearDown();
    }
    // A document of the kind, open on the data module with its lines.
    void documento(const char16_t* nome, const QString& numero = QStringLiteral("VN-1"),
                   const QString& placa = QString()) {
        auto& t = arq_->tipo();
        t.TextoTipo = QString::fromUtf16(nome);
        const TipoMovimentoDef* def = TipoPorNome(t.TextoTipo);
        ASSERT_NE(def, nullptr);
        t.TipoMovimento = def->codigo;
        t.TabelaMovimento = def->tabela;
        t.TabelaDetalhe = def->detalhe;
        t.PodeExcluirItem = true;
        arq_->DetalheAtivo = def->detalhe == QLatin1String("osdet") ? &arq_->OsDet : &arq_->VendaDet;
        sql(QStringLiteral("insert into %1 (empresa,numero,maquina,tipo,cliente,data,placa) values ('LOJA','%2','a3','%3','JOAO',curdate(),'%4')")
                .arg(def->tabela, numero, def->codigo, placa));
        ASSERT_TRUE(AbreSql(arq_->Venda, rede(), QStringLiteral("select * from ") + def->tabela +
                                                     QStringLiteral(" where numero=") + Aspas(numero)));
        abreLinhas();
    }
    void abreLinhas() {
        ASSERT_TRUE(AbreSql(linhas(), rede(), QStringLiteral("select * from ") + arq_->tipo().TabelaDetalhe +
                                                  QStringLiteral(" where numero=") + Aspas(arq_->Venda.campo(u"Numero").comoTexto()) +
                                                  QStringLiteral(" and empresa='LOJA' order by recno")));
    }
    Consulta& linhas() { return *arq_->DetalheAtivo; }
    // A new sale "VN-1" where no movement was, P1 back at 100: each case of
    // a table starts from it.
    void vendaNova() {
        sql(QStringLiteral("delete from venda"));
        sql(QStringLiteral("delete from vendadet"));
        sql(QStringLiteral("update estoque set saldo=100"));
        documento(u"Venda");
    }
    // Runs a dataset action as the screen does: the silent end is the normal end.
    template <typename F> bool acao(F f) {
        try {
            f();
            return true;
        } catch (const AbortoSilencioso&) {
            return false;
        }
    }
    void novaLinha(const QString& codigo, const QString& qtde, const QString& relacionada = QString(),
                   const QString& unidade = QStringLiteral("UN")) {
        linhas().anexa();
        linhas().campo(u"Codigo").define(codigo);
        linhas().campo(u"Unidade").define(unidade);
        linhas().campo(u"PrecoVenda").defineReal(10);
        if (!relacionada.isEmpty()) linhas().campo(u"qtderelacionada").define(relacionada);
        linhas().campo(u"Qtde").define(qtde);
    }
    bool grava() { return acao([&] { linhas().grava(); }); }
    bool apaga() { return acao([&] { (void)linhas().apaga(); }); }  // acao reads the outcome from the refusal
    bool quantidade(const QString& texto) {
        return acao([&] { linhas().campo(u"Qtde").defineTexto(texto); });
    }
    std::unique_ptr<TEstoqueArq> arq_;
};
