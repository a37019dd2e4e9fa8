/*
 * Builds a small frameless entry window and turns its contents into a new activity.
 * SigaInclusaoClick reads the fields, has them checked, has the activity recorded, and then either
 * empties the form for the next one or closes the window. The button and calling code share that
 * one method, and the sender pointer alone decides which ending applies. Each failed step returns
 * early with the typed text still in place. The object names set in the constructor matter at run
 * time, because a failed check names the field to focus.
 */
#include "organizer/telas/QxMegafone.h"

#include "core/Globais.h"
#include "core/Mensagem.h"
#include "core/Sql.h"
#include "organizer/AtividadeRapida.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

TZelvarMegafone::TZelvarMegafone(QWidget* pai) : QWidget(pai) {
    setObjectName(QStringLiteral("ZelvarMegafone"));
    setWindowTitle(QStringLiteral("Inclusão de Atividade"));
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    auto* l = new QVBoxLayout(this);
    auto* titulo = new QLabel(QStringLiteral("Inclusão de Atividade"), this);
    titulo->setObjectName(QStringLiteral("PnTitulo"));
    titulo->setStyleSheet(QStringLiteral("background:qlineargradient(x1:0,y1:0,x2:1,y2:0,stop:0 rgb(0,0,128),stop:1 rgb(90,120,200));"
                                         "color:white;font-weight:bold;padding:4px"));
    l->addWidget(titulo);
    auto* f = new QFormLayout;
    TituloAtividade = new QLineEdit(this);
    TituloAtividade->setObjectName(QStringLiteral("TituloAtividade"));
    IncluirResponsavel = new QComboBox(this);
    IncluirResponsavel->setObjectName(QStringLiteral("IncluirResponsavel"));
    IncluirResponsavel->setEditable(true);
    // The blank first entry lets the list stand at "nobody chosen"; without it the combo would
    // start on the first name returned.
    IncluirResponsavel->addItem(QString());
    IncluirResponsavel->addItems(ValoresSql(QStringLiteral("select apelido from vendedor where apelido not like 'VENTRO%' order by apelido")));
    IncluirResponsavel->setCurrentText(QString());
    IncluirDescricaoProblema = new QPlainTextEdit(this);
    IncluirDescricaoProblema->setObjectName(QStringLiteral("IncluirDescricaoProblema"));
    f->addRow(QStringLiteral("Título da Atividade"), TituloAtividade);
    f->addRow(QStringLiteral("Responsável"), IncluirResponsavel);
    f->addRow(QStringLiteral("Descrição"), IncluirDescricaoProblema);
    l->addLayout(f);
    CkPrivado = new QCheckBox(QStringLiteral("Privado - Apenas envolvidos"), this);
    CkPrivado->setObjectName(QStringLiteral("CkPrivado"));
    l->addWidget(CkPrivado);
    auto* b = new QHBoxLayout;
    SigaInclusao = new QPushButton(QStringLiteral("&Siga"), this);
    SigaInclusao->setObjectName(QStringLiteral("SigaInclusao"));
    SaidaInclusao = new QPushButton(QStringLiteral("Esc"), this);
    SaidaInclusao->setObjectName(QStringLiteral("SaidaInclusao"));
    b->addStretch();
    b->addWidget(SigaInclusao);
    b->addWidget(SaidaInclusao);
    l->addLayout(b);
    setStyleSheet(QStringLiteral("QLineEdit:focus,QPlainTextEdit:focus,QComboBox:focus{background:rgb(255,255,128)}"));
    connect(SigaInclusao, &QPushButton::clicked, this, [this] { SigaInclusaoClick(SigaInclusao); });
    connect(SaidaInclusao, &QPushButton::clicked, this, &QWidget::close);
    // This fires only when the user picks an entry, not when code sets the text, so clearing or
    // filling the combo from code does not move the focus.
    connect(IncluirResponsavel, &QComboBox::textActivated, this, [this] { IncluirDescricaoProblema->setFocus(); });
    resize(480, 320);
}

// Checking comes before recording, and both failures leave the fields as they were so the user can
// correct and try again. A null sender means the call came from code: success then closes the
// window without a message.
void TZelvarMegafone::SigaInclusaoClick(QObject* sender) {
    const QString titulo = TituloAtividade->text();
    const QString responsavel = IncluirResponsavel->currentText();
    const QString descricao = IncluirDescricaoProblema->toPlainText();
    const FalhaAtividadeRapida f = ValidaAtividadeRapida(titulo, responsavel, descricao);
    if (f.houve()) {
        Mensagem(UsuarioLogado + f.mensagem, QStringLiteral("Atenção"), QStringLiteral("OK"));
        // The check returns the object name of the offending field, so renaming a widget in the
        // constructor without changing the check would silently lose this focus jump.
        if (auto* w = findChild<QWidget*>(f.campo)) w->setFocus();
        return;
    }
    if (RegistraAtividadeRapida(titulo, responsavel, descricao, CkPrivado->isChecked()).isEmpty()) {
        // Its unit logged why and wrote nothing; what was typed stays.
        Mensagem(UsuarioLogado + QStringLiteral(", a atividade não foi registrada !!!"), QStringLiteral("Atenção"),
                 QStringLiteral("OK"));
        return;
    }
    if (!sender) {
        close();
        return;
    }
    TituloAtividade->clear();
    IncluirResponsavel->setCurrentText(QString());
    IncluirDescricaoProblema->clear();
    Mensagem(UsuarioLogado + QStringLiteral(", Atividade Registrada !!!"), QStringLiteral("Atenção"), QStringLiteral("OK"), 0, 0x008000);
}

// Enter acts like Tab to walk through the form, except in the description, where it belongs to the
// text. Escape closes the window without recording.
void TZelvarMegafone::keyPressEvent(QKeyEvent* e) {
    if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && !IncluirDescricaoProblema->hasFocus()) {
        focusNextChild();
        return;
    }
    if (e->key() == Qt::Key_Escape) {
        close();
        return;
    }
    QWidget::keyPressEvent(e);
}
