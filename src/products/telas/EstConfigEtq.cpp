/*
 * Edits the barcode label settings, held in one row of the configuration table in the local
 * database. The constructor builds the boxes from two tables of column names and captions, and
 * Mostra then loads the row and remembers each text as loaded. CbTermicaChange shows only the
 * settings that suit the chosen label type. Saving and testing both go through grava(), which
 * compares the boxes with the loaded texts, checks the changed figures and posts the row. Mostra
 * must run before either, because grava() refuses to work while Config is not open.
 */
#include "products/telas/EstConfigEtq.h"

#include "core/Conversoes.h"
#include "core/Globais.h"
#include "core/Mensagem.h"
#include "core/Proceda.h"
#include "core/Sql.h"
#include "formularios/RegistroFormularios.h"
#include "platform/db/Conexao.h"
#include "platform/sys/Apresentador.h"
#include "platform/ui/Formularios.h"
#include "platform/ui/LigacaoCampo.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Each pair is a column and its caption. The column name is also the key in Numeros, rotulos_ and
// carregado_, the field name in Config and, after "Db", the object name: QtdeColunas gives
// DbQtdeColunas. A new entry must also be added to the select in Mostra.
const char* const Numericos[][2] = {
    {"QtdeColunas", " Qtde de Colunas por Linha:"},
    {"AlturaBarra", " Altura do Código de Barra:"},
    {"ComprimentoBarra", " Comprimento do Código de Barra:"},
    {"DistanciaBarras", " Distância entre Códigos de Barras:"},
    {"AlturaPapelBarra", " Altura da Página em (mm):"},
    {"TopoBarra", " Topo da Primeira Etiqueta:"},
    {"LeftBarra", " Margem Esquerda Cod Barra:"},
    {"DistanciaLinhas", " Distância Entre as linhas:"},
    {"AlturaEtiqueta", " Altura da Etiqueta:"},
    {"AlturaRodape", " Altura Margem Inferior:"},
    {"etqfontepreco", " Tamanho da Fonte do Preço:"},
    {"etqfonte", " Tamanho da Fonte geral:"},
};
// Built like the figures above, but as check boxes, named with "Ck" and stored as "T" or "F".
const char* const Marcas[][2] = {
    {"ImprimePreco", "Imprima o Preços"},
    {"ImprimePrecoacima", "Imprima o Preço acima"},
    {"ImprimePrecoabaixo", "Imprima o Preço abaixo"},
    {"ImprimeNomeBarra", "Imprima o Nome do Produto"},
    {"ImprimePrecoDireitaBarra", "Imprima o Preço ao Lado da Barra"},
};
// What the three-line and grid sheets do not use.
const char* const SoFolhasLivres[] = {"ImprimePreco",     "ImprimeNomeBarra", "ImprimePrecoDireitaBarra", "AlturaBarra",
                                      "ComprimentoBarra", "DistanciaBarras",  "AlturaPapelBarra",         "DistanciaLinhas",
                                      "AlturaEtiqueta"};

}  // namespace

// Only the widgets are made here. Config starts without a connection, and the label type list
// stays empty until Mostra fills it.
TEstoqueConfigEtiqueta::TEstoqueConfigEtiqueta(QWidget* pai) : QDialog(pai), Config(nullptr, QStringLiteral("Config")) {
    setObjectName(QStringLiteral("EstoqueConfigEtiqueta"));
    setWindowTitle(QStringLiteral("Configuração de Etiqueta"));
    setAttribute(Qt::WA_DeleteOnClose);
    auto* raiz = new QVBoxLayout(this);
    auto* titulo = new QLabel(QStringLiteral("Definição do Código de Barra  Unidade em (mm) ( Micro Local )"), this);
    titulo->setStyleSheet(QStringLiteral("font-weight:bold;"));
    raiz->addWidget(titulo);
    auto* f = new QFormLayout;
    CbTermica = new QComboBox(this);
    CbTermica->setObjectName(QStringLiteral("CbTermica"));
    f->addRow(QStringLiteral(" Tipo de Etiqueta"), CbTermica);
    for (const auto& [coluna, rotulo] : Numericos) {
        auto* e = new QLineEdit(this);
        e->setObjectName(QStringLiteral("Db") + QLatin1String(coluna));
        auto* l = new QLabel(QString::fromUtf8(rotulo), this);
        f->addRow(l, e);
        Numeros[QLatin1String(coluna)] = e;
        // The caption is kept beside its box so that CbTermicaChange can hide the two together.
        rotulos_[QLatin1String(coluna)] = l;
    }
    for (const auto& [coluna, rotulo] : Marcas) {
        auto* c = new QCheckBox(QString::fromUtf8(rotulo), this);
        c->setObjectName(QStringLiteral("Ck") + QLatin1String(coluna));
        f->addRow(c);
        Caixas[QLatin1String(coluna)] = c;
    }
    CbTipoEANcodbarra = new QComboBox(this);
    CbTipoEANcodbarra->setObjectName(QStringLiteral("CbTipoEANcodbarra"));
    CbTipoEANcodbarra->addItems({QStringLiteral("bcCode39"), QStringLiteral("bcCode2OF5Interleaved")});
    LbTipoEan = new QLabel(QStringLiteral("Modelo Código EAN"), this);
    f->addRow(LbTipoEan, CbTipoEANcodbarra);
    raiz->addLayout(f);
    auto* botoes = new QHBoxLayout;
    GeraCodigoTeste = new QPushButton(QStringLiteral("Testar Código Barra"), this);
    GeraCodigoTeste->setObjectName(QStringLiteral("GeraCodigoTeste"));
    GeraCodigoTeste->setToolTip(QStringLiteral("Visualizar os Códigos"));
    BtGravar = new QPushButton(QStringLiteral("Gravar"), this);
    BtGravar->setObjectName(QStringLiteral("BtGravar"));
    BtGravar->setToolTip(QStringLiteral("Gravar"));
    BtSaida = new QPushButton(QStringLiteral("Saída"), this);
    BtSaida->setObjectName(QStringLiteral("BtSaida"));
    BtSaida->setToolTip(QStringLiteral("Saída"));
    botoes->addWidget(GeraCodigoTeste);
    botoes->addStretch();
    botoes->addWidget(BtGravar);
    botoes->addWidget(BtSaida);
    raiz->addLayout(botoes);
    connect(BtGravar, &QPushButton::clicked, this, [this] {
        // The silent abort ends the command without a message, and an exception must not travel
        // from a slot into Qt's event loop.
        try {
            BtGravarClick();
        } catch (const AbortoSilencioso&) {
        }
    });
    connect(BtSaida, &QPushButton::clicked, this, &QWidget::close);
    // The test sheet: the job list emptied, the job form opened on it.
    connect(GeraCodigoTeste, &QPushButton::clicked, this, [this] {
        // The settings are saved first. If they are refused, the test stops here, before the job
        // list is emptied.
        if (!grava()) return;
        if (!ExecutaSqlTmpLocal(QStringLiteral("delete from detalhe"))) return;  // shown by the executor: no test sheet over old jobs;
        // The test sheet opens above this window, which stays where it is:
        // moved out of sight, it held the keyboard while the sheet in front
        // took no click.
        AbreEntrada(QStringLiteral("TCodigoBarra"), PedidoEntrada{QStringLiteral("MostraCpTeste"), {}, true});
    });
    connect(CbTermica, &QComboBox::currentTextChanged, this, &TEstoqueConfigEtiqueta::CbTermicaChange);
    // activated is raised only by the user's choice, so loading a stored model in Mostra gives no
    // warning. The message only informs; the choice stands.
    connect(CbTipoEANcodbarra, &QComboBox::activated, this, [this] {
        if (CbTipoEANcodbarra->currentText() != u"bcCode39")
            Mensagem(UsuarioLogado + QStringLiteral(", Para este tipo de código de barra o sistema somente aceitará números "
                                                    "para formar o código de barra!!!"),
                     QStringLiteral("Atenção  !!!"));
    });
    AjustaForm(this);
}

TEstoqueConfigEtiqueta::~TEstoqueConfigEtiqueta() { Config.fecha(); }

void TEstoqueConfigEtiqueta::Mostra(bool modal) {
    Conexao& local = FormProceda->ZelvarLocal;
    Config.setTabela(TabelaConfigGrl);
    // At most one row is read (offset 0, count 1), so the window edits a single record. The column
    // list has to cover each field that the loading below and grava() use.
    AbreSql(Config, local,
            QStringLiteral("select recno,DISTANCIALINHAS,ALTURAETIQUETA,IMPRIMEDESC2LINHAS,IMPRIMEPRECO,ImprimePrecoAcima,"
                           "ImprimePrecoAbaixo,tipoeancodbarra,etqfontepreco,etqfonte,imprimeprecodireitabarra,impressorabarra,"
                           "alturarodape,qtdecolunas,topobarra,leftbarra,alturabarra,comprimentobarra,distanciabarras,"
                           "alturapapelbarra,imprimenomebarra from ") +
                TabelaConfigGrl + QStringLiteral(" limit 0,1"));
    // Clearing and refilling the list changes its current text, which would run CbTermicaChange
    // before the settings are loaded. The signals stay blocked until the stored type is set, and
    // the method is called once explicitly at the end.
    CbTermica->blockSignals(true);
    CbTermica->clear();
    CbTermica->addItems({QString(), QStringLiteral("JetForm - 2 colunas"), QStringLiteral("JetForm - 3 Linhas"),
                         QStringLiteral("JetForm - 3 Linhas II"), QStringLiteral("JetForm - 2 Linhas"),
                         QStringLiteral("JetForm - 3 Linhas Grade"), QStringLiteral("JetForm - 3 BARRAS Grade"),
                         QStringLiteral("Genérica"), QStringLiteral("Vários Preços"), QString()});
    // The active label forms registered in impressaotipo follow the fixed types in the same list.
    CbTermica->addItems(ValoresSql(QStringLiteral("select tituloformulario from impressaotipo where modulo='etiquetas' and "
                                                  "ativo='S' order by modulo,tituloformulario")));
    // When the table could not be opened or has no row, each setting reads as empty text and the
    // window still opens, with blank boxes.
    const bool temLinha = Config.ativo() && !Config.vazio();
    const auto texto = [&](const QString& c) { return temLinha ? Config.campo(c).comoTexto().trimmed() : QString(); };
    // The list is not editable, so a stored type that is no longer in it selects nothing new and
    // the blank first entry stays current.
    CbTermica->setCurrentText(texto(QStringLiteral("impressorabarra")));
    CbTermica->blockSignals(false);
    carregado_.clear();
    // The trimmed text goes to the box and to carregado_ in one step; grava() later compares
    // against that copy to find what the user changed.
    for (auto& [coluna, edit] : Numeros) edit->setText(carregado_[coluna] = texto(coluna));
    // Only "T" ticks a box. "F" and an empty value look alike on screen, but carregado_ keeps them
    // apart.
    for (auto& [coluna, caixa] : Caixas) caixa->setChecked((carregado_[coluna] = texto(coluna)) == u"T");
    // A configuration without a barcode model is shown as bcCode39.
    CbTipoEANcodbarra->setCurrentText(texto(QStringLiteral("tipoeancodbarra")).isEmpty()
                                          ? QStringLiteral("bcCode39")
                                          : texto(QStringLiteral("tipoeancodbarra")));
    CbTermicaChange();
    adjustSize();
    MostraDialogo(this, modal);
}

void TEstoqueConfigEtiqueta::CbTermicaChange() {
    // All settings are shown again first, so nothing stays hidden from the type chosen before.
    // Hiding a box does not touch its content.
    for (auto& [coluna, edit] : Numeros) {
        edit->show();
        rotulos_[coluna]->show();
    }
    for (auto& [coluna, caixa] : Caixas) caixa->show();
    const QString tipo = CbTermica->currentText();
    // Three types use the reduced set, matched by their exact text; "JetForm - 3 Linhas II" is not
    // among them and keeps all the settings. With these three, six figures and three check boxes
    // disappear, while settings such as the number of columns, the top and the left margin remain.
    if (tipo == u"JetForm - 3 Linhas" || tipo == u"JetForm - 3 Linhas Grade" || tipo == u"JetForm - 3 BARRAS Grade")
        for (const char* c : SoFolhasLivres) {
            const QString coluna = QLatin1String(c);
            // The list mixes check boxes and figures, so each name is looked up in both maps.
            // count() comes first because [] on a missing key would insert a null pointer and
            // hide() would be called on it.
            if (Caixas.count(coluna)) Caixas[coluna]->hide();
            if (Numeros.count(coluna)) {
                Numeros[coluna]->hide();
                rotulos_[coluna]->hide();
            }
        }
    // The barcode model can be chosen only for the generic label type.
    const bool generica = tipo == u"Genérica";
    LbTipoEan->setVisible(generica);
    CbTipoEANcodbarra->setVisible(generica);
}

// Returns true only after the row has been posted; the test button and BtGravarClick go on only in
// that case. A refusal comes before Config enters edit mode, so there is nothing to cancel on that
// path.
bool TEstoqueConfigEtiqueta::grava() {
    if (!Config.ativo()) {
        Mensagem(UsuarioLogado + QStringLiteral(", a configuração de etiqueta não foi aberta, nada foi gravado !!!"),
                 QStringLiteral("Atenção"), QStringLiteral("ERRO"));
        return false;
    }
    // A figure a setting cannot take is refused before anything is written,
    // naming its box, which gets the focus back to be corrected.
    for (auto& [coluna, edit] : Numeros) {
        // A figure left as loaded is not checked, so an old value that would not be accepted today
        // does not block saving the others.
        const QString t = edit->text().trimmed();
        if (t != carregado_[coluna] && !AceitaDigitado(Config.campo(coluna), t, edit)) return false;
    }
    // The first save on an empty table creates the row; later ones edit it.
    if (Config.vazio()) Config.anexa();
    else Config.edita();
    // The label type and the barcode model are written at each save, changed or not, and the model
    // even while its box is hidden.
    Config.campo(u"impressorabarra").define(CbTermica->currentText().trimmed());
    Config.campo(u"tipoeancodbarra").define(CbTipoEANcodbarra->currentText());
    // Only what the user changed: an untouched empty switch keeps its
    // meaning (empty is not "F" for the prices above and below).
    for (auto& [coluna, edit] : Numeros) {
        // With "10" loaded, " 10 " is trimmed and skipped, "12" is written, and an emptied box
        // stores null rather than zero or an empty text.
        const QString t = edit->text().trimmed();
        if (t == carregado_[coluna]) continue;
        if (t.isEmpty()) Config.campo(coluna).defineNulo();
        else Config.campo(coluna).define(t);
    }
    // The comparison is between ticked states, so a switch loaded as empty and left unticked gives
    // false on both sides and stays empty. Ticking it writes "T"; unticking one loaded as "T"
    // writes "F".
    for (auto& [coluna, caixa] : Caixas)
        if (caixa->isChecked() != (carregado_[coluna] == u"T"))
            Config.campo(coluna).define(caixa->isChecked() ? QStringLiteral("T") : QStringLiteral("F"));
    if (!Config.grava()) {
        // The error text is read before cancela(), so the message shows the failure of this save.
        // Cancelling takes Config out of edit mode, while the boxes keep what was typed for
        // another try.
        const QString erro = Config.erro().mensagem;
        Config.cancela();
        Mensagem(UsuarioLogado + QStringLiteral(", não foi possível gravar a configuração de etiqueta: ") + erro,
                 QStringLiteral("Atenção"), QStringLiteral("ERRO"));
        return false;
    }
    return true;
}

void TEstoqueConfigEtiqueta::BtGravarClick() {
    if (!grava()) return;
    // FormProceda keeps its own copies of the bar's height and width. They are refreshed from the
    // posted row, not from the boxes, and only after a successful save.
    FormProceda->AlturaCodigoBarra = Config.campo(u"alturabarra").comoTexto().trimmed();
    FormProceda->LarguraCodigoBarra = Config.campo(u"comprimentobarra").comoTexto().trimmed();
    Mensagem(UsuarioLogado + QStringLiteral(", dados gravados !!!"), QStringLiteral("Atenção"));
}

// Enter moves to the next control instead of reaching QDialog, which would click the default
// button and could save or start a test by accident.
void TEstoqueConfigEtiqueta::keyPressEvent(QKeyEvent* evento) {
    if (evento->key() == Qt::Key_Escape) {
        close();
        return;
    }
    if (evento->key() == Qt::Key_Return || evento->key() == Qt::Key_Enter) {
        focusNextChild();
        return;
    }
    QDialog::keyPressEvent(evento);
}

void RegistraTelaConfigEtiqueta() {
    const QString classe = QStringLiteral("TEstoqueConfigEtiqueta");
    RegistraFormulario(classe, [] { return new TEstoqueConfigEtiqueta; });
    // Unlike a fixed modal window, this entry leaves it to the caller: the request's modal flag is
    // handed on to Mostra.
    RegistraEntrada(classe, QStringLiteral("Show"), [](QWidget* f, const PedidoEntrada& p) {
        if (auto* t = qobject_cast<TEstoqueConfigEtiqueta*>(f)) t->Mostra(p.modal);
    });
}
