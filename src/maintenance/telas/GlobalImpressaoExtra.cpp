// The page "Impressão Extra": the grid of print layouts with its buttons.

#include "maintenance/telas/Global.h"

#include "core/Globais.h"
#include "core/Mensagem.h"
#include "core/Sql.h"
#include "platform/ui/GradeDados.h"
#include "maintenance/ImpressaoConfig.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

// Shows the print layouts in a grid bound to the ImpressaoTipo query and offers buttons to add,
// save, delete and redesign them. The buttons act on the query's current record, which is how the
// grid and the handlers share a selection without passing it around. A new layout is only appended
// by its button; storing it is the work of the save button. The handlers give the focus back to
// the grid when they have done their work.
void TConfiguracaoGlobal::montaImpressaoExtra(QWidget* pagina, QVBoxLayout* v) {
    DbgImpressao = new GradeDados(pagina);
    DbgImpressao->setObjectName(QStringLiteral("DbgImpressao"));
    DbgImpressao->setConsulta(&registros_.ImpressaoTipo);
    DbgImpressao->setColunas({QStringLiteral("modulo"), QStringLiteral("tituloformulario"), QStringLiteral("nomeformulario"),
                              QStringLiteral("sintaxesql"), QStringLiteral("ativo")});
    DbgImpressao->setTitulo(QStringLiteral("modulo"), QStringLiteral("Módulo"));
    DbgImpressao->setTitulo(QStringLiteral("tituloformulario"), QStringLiteral("Título"));
    DbgImpressao->setTitulo(QStringLiteral("nomeformulario"), QStringLiteral("Nome"));
    DbgImpressao->setTitulo(QStringLiteral("sintaxesql"), QStringLiteral("Sintaxe Sql"));
    DbgImpressao->setTitulo(QStringLiteral("ativo"), QStringLiteral("Ativo [S/N]"));
    v->addWidget(DbgImpressao, 1);
    auto* botoes = new QHBoxLayout;
    const struct {
        const char16_t* nome;
        const char16_t* texto;
        const char16_t* dica;
        void (TConfiguracaoGlobal::*acao)();
    } defs[] = {
        {u"BtImpExtraIncluir", u"Incluir", u"Incluir impressão", &TConfiguracaoGlobal::BtImpExtraIncluirClick},
        {u"BtImpExtraSalvar", u"Salvar", u"Gravar impressão", &TConfiguracaoGlobal::BtImpExtraSalvarClick},
        {u"BtImpExtraExcluir", u"Excluir", u"Excluir impressão", &TConfiguracaoGlobal::BtImpExtraExcluirClick},
        {u"BtImpExtraDesign", u"Alterar design", u"Alterar design do formulário", &TConfiguracaoGlobal::BtImpExtraDesignClick},
    };
    // Name, caption, hint and handler come from one row of the table, so a new button needs only a
    // new row. The handlers take no argument, and Qt drops the checked flag that clicked carries.
    for (const auto& d : defs) {
        auto* b = new QPushButton(QString::fromUtf16(d.texto), pagina);
        b->setObjectName(QString::fromUtf16(d.nome));
        b->setToolTip(QString::fromUtf16(d.dica));
        connect(b, &QPushButton::clicked, this, d.acao);
        botoes->addWidget(b);
    }
    botoes->addStretch(1);
    v->addLayout(botoes);
}

void TConfiguracaoGlobal::BtImpExtraIncluirClick() {
    Consulta& q = registros_.ImpressaoTipo;
    // Appending needs an open query; with it closed the click does nothing.
    if (!q.ativo()) return;
    q.anexa();
    DbgImpressao->setFocus();
}

void TConfiguracaoGlobal::BtImpExtraSalvarClick() {
    static_cast<void>(registros_.GravaImpressaoTipo());  // refused or failed: told
    DbgImpressao->setFocus();
}

void TConfiguracaoGlobal::BtImpExtraExcluirClick() {
    Consulta& q = registros_.ImpressaoTipo;
    // Tested before the question, because the question quotes the title of the current record and
    // there must be one.
    if (!q.ativo() || q.vazio()) {
        Mensagem(UsuarioLogado + QStringLiteral(", Não existe nada para excluir, arquivo vazio !!!"), QStringLiteral("Atenção"));
        return;
    }
    // The record is deleted only on the exact answer SIM; any other leaves it untouched, and the
    // focus returns to the grid either way.
    if (Mensagem(UsuarioLogado + QStringLiteral(", Deseja excluir impressão [") + q.campo(u"tituloformulario").comoTexto() +
                     QStringLiteral("] ?"),
                 QStringLiteral("Responda-me"), QStringLiteral("?")) == QLatin1String("SIM"))
        ApagaRegistro(q);
    DbgImpressao->setFocus();
}

void TConfiguracaoGlobal::BtImpExtraDesignClick() {
    static_cast<void>(AlterarDesign(registros_.ImpressaoTipo));  // refused or failed: told
    DbgImpressao->setFocus();
}
