// The page "Contrato": the four contract models with their logos, the
// font of the selected text and the test print.

#include "maintenance/telas/Global.h"

#include "core/Datas.h"
#include "core/Globais.h"
#include "core/Mensagem.h"
#include "core/Proceda.h"
#include "maintenance/CatalogoConfig.h"
#include "platform/ui/ControlesDados.h"
#include "platform/ui/EditorRico.h"
#include "printing/Contratos.h"
#include "printing/DadosRelatorio.h"
#include "printing/telas/Executores.h"

#include <QFontDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTextCharFormat>
#include <QVBoxLayout>

// Builds one tab for each of the four contract models and runs what its buttons ask for. A tab
// binds its rich text and logo to numbered columns of registros_.ConfigTavimax and appends its
// customer edit and its editor to two lists, so the handlers find them by position. The font
// button works on the open tab; the preview button passes its own number, checks the customer and
// the text, opens the report data, then prints or calls the hook. The tab captions are set apart
// from the building, from the names in the row.
void TConfiguracaoGlobal::montaContratos(QWidget* pagina, QVBoxLayout* v) {
    PgContrato1 = new QTabWidget(pagina);
    PgContrato1->setObjectName(QStringLiteral("PgContrato1"));
    const QString entrada = QStringLiteral("Contrato");
    const QString tavimax = QStringLiteral("configtavimax");
    for (int k = 1; k <= 4; ++k) {
        auto* aba = new QWidget(PgContrato1);
        auto* va = new QVBoxLayout(aba);
        auto* form = new QFormLayout;
        // The number is part of the column name: k = 2 gives contrato2nome, which legendaContratos
        // reads for the caption of the second tab.
        form->addRow(QStringLiteral("Nome do contrato"),
                     montaCampo(CampoConfig{entrada, tavimax, QStringLiteral("contrato%1nome").arg(k)}, aba));
        // Only the first model has a header type to choose. PreviewContratoClick reads it back
        // from the report data and hands it to Contratos::Modelo.
        if (k == 1) {
            CampoConfig cabecalho{entrada, tavimax, QStringLiteral("contrato1tipocabecalho"), TipoCampoConfig::Lista};
            cabecalho.escolhas = {QStringLiteral("1"), QStringLiteral("2")};
            form->addRow(QStringLiteral("Tipo de cabeçalho"), montaCampo(cabecalho, aba));
        }
        auto* linha = new QHBoxLayout;
        auto* cliente = new QLineEdit(aba);
        cliente->setObjectName(QStringLiteral("EdClienteContrato%1").arg(k));
        cliente->installEventFilter(this);
        // Appended in tab order, as ModeloContrato is below, so model k sits at index k - 1 in
        // both. Another order would make the preview pair the wrong customer and text.
        EdClienteContrato.append(cliente);
        linha->addWidget(cliente, 1);
        auto* fonte = new QPushButton(QStringLiteral("Fonte"), aba);
        fonte->setObjectName(QStringLiteral("BtFonteContrato%1").arg(k));
        fonte->setToolTip(QStringLiteral("Fonte do texto selecionado"));
        // No number is passed: the handler takes the open tab, which is the one holding the
        // clicked button.
        connect(fonte, &QPushButton::clicked, this, &TConfiguracaoGlobal::FonteContrato1Click);
        auto* preview = new QPushButton(QStringLiteral("Preview"), aba);
        preview->setObjectName(QStringLiteral("BtPreviewContrato%1").arg(k));
        preview->setToolTip(QStringLiteral("Teste de impressão do contrato"));
        // k is captured by value, since the loop variable is gone when the button is clicked.
        connect(preview, &QPushButton::clicked, this, [this, k] { PreviewContratoClick(k); });
        linha->addWidget(fonte);
        linha->addWidget(preview);
        form->addRow(QStringLiteral("Cliente para teste de impressão"), linha);
        va->addLayout(form);

        auto* corpo = new QHBoxLayout;
        auto* modelo = new EditorRicoDados(aba);
        modelo->setObjectName(QStringLiteral("DbModeloContrato%1").arg(k));
        modelo->liga(&registros_.ConfigTavimax, QStringLiteral("modelocontrato%1").arg(k));
        ModeloContrato.append(modelo);
        corpo->addWidget(modelo, 1);
        auto* lateral = new QVBoxLayout;
        auto* logo = new ImagemDados(aba);
        logo->setObjectName(QStringLiteral("ImLogoContrato%1").arg(k));
        logo->setFixedSize(160, 80);
        logo->setFrameShape(QFrame::Box);
        logo->liga(&registros_.ConfigTavimax, QStringLiteral("logocontrato%1").arg(k));
        // Besides showing the column, the logo takes a pasted picture. This call and liga must
        // name the same column, or the paste would land elsewhere.
        aceitaColagem(logo, tavimax, QStringLiteral("logocontrato%1").arg(k));
        lateral->addWidget(new QLabel(QStringLiteral("Logomarca"), aba));
        lateral->addWidget(logo);
        lateral->addStretch(1);
        corpo->addLayout(lateral);
        va->addLayout(corpo, 1);
        PgContrato1->addTab(aba, QStringLiteral("Contrato %1").arg(k));
    }
    v->addWidget(PgContrato1, 10);
}

void TConfiguracaoGlobal::legendaContratos() {
    const Consulta& t = registros_.ConfigTavimax;
    // The page may not be built yet, and without an open row there are no names; the captions then
    // stay as they are.
    if (!PgContrato1 || !t.ativo() || t.vazio()) return;
    for (int k = 1; k <= 3; ++k) {
        const QString nome = t.campo(QStringLiteral("contrato%1nome").arg(k)).comoTexto().trimmed();
        // Tabs count from 0, columns from 1: "Locação" in contrato2nome turns the second tab into
        // "Contrato Locação". A blank name leaves the caption alone.
        if (!nome.isEmpty()) PgContrato1->setTabText(k - 1, QStringLiteral("Contrato ") + nome);
    }
}

void TConfiguracaoGlobal::FonteContrato1Click() {
    // With no current tab the index is -1, and value() then gives nullptr instead of reading
    // outside the list.
    EditorRicoDados* modelo = ModeloContrato.value(PgContrato1->currentIndex());
    if (!modelo) return;
    QFont fonte = modelo->texto()->currentFont();
    // getFont returns a font even when cancelled, so this flag, not the font, decides whether to
    // go on.
    bool escolhida = false;
    if (escolheFonte) {
        escolhida = escolheFonte(fonte);
    } else {
        fonte = QFontDialog::getFont(&escolhida, fonte, this, QStringLiteral("Fonte"));
    }
    if (!escolhida) return;
    QTextCharFormat formato;
    // Only the properties set on the chosen font enter the format, so the merge keeps the text's
    // other attributes, such as its colour.
    formato.setFont(fonte, QTextCharFormat::FontPropertiesSpecifiedOnly);
    modelo->texto()->mergeCurrentCharFormat(formato);
}

// k counts from 1, as in the column names. Both checks come before AtivaDbFrp, so a refused
// preview never switches the report data on.
void TConfiguracaoGlobal::PreviewContratoClick(int k) {
    QLineEdit* cliente = EdClienteContrato.value(k - 1);
    EditorRicoDados* modelo = ModeloContrato.value(k - 1);
    if (!cliente || !modelo) return;
    const QString numero = QString::number(k);
    if (cliente->text().trimmed().isEmpty()) {
        Mensagem(UsuarioLogado + QStringLiteral(", defina o nome do cliente pra fazer o teste de impressão do contrato modelo ") +
                     numero + QStringLiteral(" !!!"),
                 QStringLiteral("Atenção"));
        cliente->setFocus();
        return;
    }
    if (modelo->documento()->toPlainText().trimmed().isEmpty()) {
        Mensagem(UsuarioLogado + QStringLiteral(", defina primeiro as cláusulas do contrato modelo ") + numero +
                     QStringLiteral(" !!!"),
                 QStringLiteral("Atenção"));
        modelo->texto()->setFocus();
        return;
    }
    const QString fantasia = cliente->text().trimmed();
    const QString empresa = FormProceda->EmpresaPadrao;
    // Paired with the AtivaDbFrp call at the end. Nothing in between returns early; a return added
    // there would skip the closing call.
    AtivaDbFrp(QStringLiteral("1"));
    // Model 4 prints the customer's latest sale with its items and instalments.
    Contratos::AbreDados(k, fantasia, empresa, k == 4 ? Contratos::UltimoDocumento(fantasia) : QString(), empresa);
    QString cabecalho, cgc;
    // Read only after AbreDados. When the query is missing, closed or empty, cabecalho stays empty
    // and the preview still goes on.
    if (Consulta* q = DbFrp() ? DbFrp()->Zq(1) : nullptr; q && q->ativo() && !q->vazio())
        cabecalho = q->campo(u"contrato1tipocabecalho").comoTexto();
    if (Consulta* q = DbFrp() ? DbFrp()->Zq(2) : nullptr; q && q->ativo() && !q->vazio()) cgc = q->campo(u"cgc").comoTexto();
    const QString arquivo = Contratos::Modelo(k, cabecalho);
    const QString data = FormProceda->CidadePadrao + QStringLiteral(", ") +
                         DataExtenso(DataHoje.isValid() ? DataHoje : QDate::currentDate());
    const QString documento = Contratos::TipoDocumento(cgc);
    // The hook stands in for the report engine and its result is not used; the report data are
    // switched off either way.
    if (executaContrato)
        executaContrato(arquivo, FormProceda->NomeEmpresa, data, documento);
    else
        ImprimeFastReport(arquivo, FormProceda->NomeEmpresa, data, documento, cliente, QString(), QString(), 1);
    AtivaDbFrp(QStringLiteral("0"));
}
