/*
 * Dialog that prints a contract for one customer. The customer's row is loaded first, because its
 * fantasia value is used both to propose a document and to check the one typed. Choosing an entry
 * shows or hides the document field, and the run button turns that entry into a model number,
 * checks what the model needs, opens the report data and runs the template. The data module is
 * switched on before the data is opened and off after the template has run.
 */
#include "printing/telas/ZelvarContrato.h"

#include "common/telas/ImpressaoRelatorio.h"
#include "core/Conversoes.h"
#include "core/Datas.h"
#include "core/Globais.h"
#include "core/Mensagem.h"
#include "core/Proceda.h"
#include "core/RegistroLog.h"
#include "core/Servicos.h"
#include "formularios/RegistroFormularios.h"
#include "platform/db/Consulta.h"
#include "platform/ui/Formularios.h"
#include "printing/Contratos.h"
#include "printing/DadosRelatorio.h"
#include "printing/telas/Executores.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TZelvarContrato::TZelvarContrato(QWidget* pai) : QDialog(pai) {
    setObjectName(QStringLiteral("ZelvarContrato"));
    setWindowTitle(QStringLiteral("Impressão de Contrato"));
    auto* raiz = new QVBoxLayout(this);
    auto* titulo = new QLabel(QStringLiteral("Escolha o Contrato"), this);
    QFont f = titulo->font();
    f.setBold(true);
    titulo->setFont(f);
    raiz->addWidget(titulo);
    CbTipoListagem = new QComboBox(this);
    CbTipoListagem->setObjectName(QStringLiteral("CbTipoListagem"));
    CbTipoListagem->setMinimumWidth(360);
    raiz->addWidget(CbTipoListagem);
    auto* linha = new QHBoxLayout;
    LbDocumento = new QLabel(QStringLiteral("Documento "), this);
    DocumentoNumero = new QLineEdit(this);
    DocumentoNumero->setObjectName(QStringLiteral("DocumentoNumero"));
    DocumentoNumero->setToolTip(QStringLiteral("Último documento"));
    // textEdited fires only for the user's typing, so the setText inside does not call this
    // handler again. setText also moves the cursor to the end, hence the saved position: typing b
    // after the A of "AC" gives position 2, which is restored once the text is "ABC".
    connect(DocumentoNumero, &QLineEdit::textEdited, this, [this](const QString& t) {
        const int c = DocumentoNumero->cursorPosition();
        DocumentoNumero->setText(t.toUpper());
        DocumentoNumero->setCursorPosition(c);
    });
    linha->addWidget(LbDocumento);
    linha->addWidget(DocumentoNumero, 1);
    raiz->addLayout(linha);
    auto* botoes = new QHBoxLayout;
    BtSiga = new QPushButton(QStringLiteral("Executar"), this);
    BtSiga->setObjectName(QStringLiteral("BtSiga"));
    BtSaida = new QPushButton(QStringLiteral("Saída"), this);
    BtSaida->setObjectName(QStringLiteral("BtSaida"));
    BtDefineImpressora = new QPushButton(QStringLiteral("Escolher Impressora  (Alt + I)"), this);
    BtDefineImpressora->setObjectName(QStringLiteral("BtDefineImpressora"));
    BtDefineImpressora->setShortcut(QKeySequence(Qt::ALT | Qt::Key_I));
    botoes->addWidget(BtSiga);
    botoes->addWidget(BtDefineImpressora);
    botoes->addStretch();
    botoes->addWidget(BtSaida);
    raiz->addLayout(botoes);

    CbTipoListagem->addItems(Contratos::EntradasModelos());
    CbTipoListagem->setCurrentIndex(0);
    // Called by hand because activated, connected below, is emitted only when the user picks an
    // entry, not by setCurrentIndex.
    CbTipoListagemClick();
    connect(CbTipoListagem, &QComboBox::activated, this, [this] { CbTipoListagemClick(); });
    connect(BtSiga, &QPushButton::clicked, this, [this] { BtSigaClick(); });
    connect(BtSaida, &QPushButton::clicked, this, &QDialog::accept);
    connect(BtDefineImpressora, &QPushButton::clicked, this, [this] { EscolheImpressora(this); });
    // The run goes through this member, so another function can be put in its place without
    // touching the checks in BtSigaClick.
    executa = [this](const QString& modelo, const QString& t1, const QString& t2, const QString& t3) {
        return ImprimeFastReport(modelo, t1, t2, t3, CbTipoListagem, QString(), QString(), 1);
    };
    AjustaForm(this);
    CbTipoListagem->setFocus();
}

// Clears the three fields before reading, so a customer that is not found leaves them empty
// instead of keeping the previous one's data.
void TZelvarContrato::carrega(const QString& registro) {
    ContratoCnpj.clear();
    ContratoEmpresa.clear();
    ContratoFantasia.clear();
    if (FormProceda) {
        Consulta q(&FormProceda->ZelvarRede);
        q.setSql(QStringLiteral("select cgc,fantasia,empresa from  cliente where recno=") + Aspas(registro));
        if (q.abre() && !q.vazio()) {
            ContratoCnpj = q.campo(u"cgc").comoTexto();
            ContratoFantasia = q.campo(u"fantasia").comoTexto();
            ContratoEmpresa = q.campo(u"empresa").comoTexto();
        }
    }
    // Repeated here because the constructor's call ran before any customer was known; the proposed
    // document depends on ContratoFantasia.
    CbTipoListagemClick();
    adjustSize();
}

void TZelvarContrato::AtivarContrato(const QString& registro) {
    carrega(registro);
    exec();
}

// Recognises the document entry by the text "4 -", so the entry's wording matters here. Each time
// it is picked, even again, the field is refilled with the customer's last document and replaces
// what was typed.
void TZelvarContrato::CbTipoListagemClick() {
    const bool quatro = CbTipoListagem->currentText().contains(QStringLiteral("4 -"));
    LbDocumento->setVisible(quatro);
    DocumentoNumero->setVisible(quatro);
    if (quatro) DocumentoNumero->setText(Contratos::UltimoDocumento(ContratoFantasia));
}

// Returns false when a check stops the run, with the focus on the field to correct where a message
// was shown.
bool TZelvarContrato::BtSigaClick() {
    const QString tipoDocumento = Contratos::TipoDocumento(ContratoCnpj);
    const int modelo = Contratos::ModeloDaEntrada(CbTipoListagem->currentText());
    if (modelo < 1) return false;
    QString empresaDocumento;
    // Models 1 to 3 need their clauses defined in the configuration; from 4 on a document is
    // needed instead. Model 2, for example, never looks at the document field here.
    if (modelo < 4) {
        if (!Contratos::ClausulasDefinidas(modelo)) {
            Atencao(UsuarioLogado + QStringLiteral(", defina primeiro as cláusulas do ") + QStringLiteral("contrato modelo ") +
                    QString::number(modelo) + QStringLiteral(" na configuração !!!"));
            CbTipoListagem->setFocus();
            return false;
        }
    } else {
        if (DocumentoNumero->text().trimmed().isEmpty()) {
            Atencao(UsuarioLogado + QStringLiteral(", necessário preencher campo documento !!!"));
            DocumentoNumero->setFocus();
            return false;
        }
        QString numero;
        // Fills both numero and empresaDocumento on success. The number found is written back to
        // the field, because AbreDados takes it from there; for models below 4 empresaDocumento
        // stays empty.
        if (!Contratos::DocumentoDoCliente(DocumentoNumero->text(), ContratoFantasia, &numero, &empresaDocumento)) {
            const QString texto = UsuarioLogado + QStringLiteral(", documento não encontrado em ") +
                                  QStringLiteral("movimentação de estoque  !!!");
            RegistraLog(QStringLiteral("Contrato"), texto);
            Atencao(texto);
            DocumentoNumero->setFocus();
            return false;
        }
        DocumentoNumero->setText(numero);
    }
    showMinimized();
    AtivaDbFrp(QStringLiteral("1"));
    Contratos::AbreDados(modelo, ContratoFantasia, ContratoEmpresa, DocumentoNumero->text(), empresaDocumento);
    QString cabecalho;
    // Only model 1 has a header type, read from the first row that AbreDados left in query 1. For
    // the other models, or without a row, cabecalho stays empty when the template is chosen.
    if (modelo == 1 && DbFrp()) {
        Consulta* c = DbFrp()->Zq(1);
        if (c->ativo() && !c->vazio()) cabecalho = c->campo(u"contrato1tipocabecalho").comoTexto();
    }
    // Falls back to the machine's date when DataHoje has not been set.
    const QString hoje = DataExtenso(DataHoje.isValid() ? DataHoje : QDate::currentDate());
    const QString empresa = FormProceda ? FormProceda->NomeEmpresa : QString();
    const QString cidade = FormProceda ? FormProceda->CidadePadrao : QString();
    if (executa) executa(Contratos::Modelo(modelo, cabecalho), empresa, cidade + QStringLiteral(", ") + hoje, tipoDocumento);
    // Must follow the run, since this call also closes an open template preview.
    AtivaDbFrp(QStringLiteral("0"));
    showNormal();
    return true;
}

void RegistraZelvarContrato() {
    RegistraFormulario(QStringLiteral("TZelvarContrato"), [] {
        auto* f = new TZelvarContrato;
        // The form has no parent, so it frees itself: exec() deletes a dialog with this attribute
        // when it ends. Nothing may use the pointer after AtivarContrato returns.
        f->setAttribute(Qt::WA_DeleteOnClose);
        return f;
    });
    RegistraEntrada(QStringLiteral("TZelvarContrato"), QStringLiteral("AtivarContrato"), [](QWidget* f, const PedidoEntrada& p) {
        if (auto* d = dynamic_cast<TZelvarContrato*>(f)) d->AtivarContrato(p.argumentos.value(0));
    });
}
