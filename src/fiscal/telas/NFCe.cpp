/*
 * Builds and runs the screen that issues, queries, cancels and prints electronic invoices; one
 * class serves both NFC-e and NF-e, the kind being fixed at construction. The constructor hooks
 * callbacks into nota_, builds the widgets and takes the start parameters; the first showing then
 * loads the movement and the settings. Button commands pass through executa, which runs one at a
 * time, and hand the work to nota_ or to the issue functions. Typed values go into the record
 * nota_.r, and atualizaTela copies that record back to the widgets. The last part registers both
 * screens and their entry points by class name.
 */
#include "fiscal/telas/NFCe.h"
#include "fiscal/EmissaoNfe.h"
#include "fiscal/telas/DanfeNfe.h"

#include "fiscal/EmissaoNfce.h"
#include "fiscal/InutilizacaoNfce.h"
#include "fiscal/RegistroNfce.h"
#include "fiscal/ConfiguracaoTelaFiscal.h"

#include "core/Conversoes.h"
#include "core/Direitos.h"
#include "core/Globais.h"
#include "core/Mensagem.h"
#include "core/Progresso.h"
#include "core/Servicos.h"
#include "core/Proceda.h"
#include "core/RegistroLog.h"
#include "core/Sql.h"
#include "common/telas/Calendario.h"
#include "fiscal/telas/DanfeNfce.h"
#include "fiscal/telas/NFCeEscolhaContingencia.h"
#include "fiscal/telas/NFCePaineis.h"
#include "formularios/RegistroFormularios.h"
#include "platform/db/ModeloConsulta.h"
#include "platform/fiscaldoc/ChaveAcesso.h"
#include "platform/sys/Apresentador.h"
#include "platform/sys/CoresPadrao.h"
#include "platform/ui/AplicacaoZelvar.h"
#include "platform/ui/BotaoTexto.h"
#include "platform/ui/CabecalhoColorido.h"
#include "platform/ui/EntregaJanela.h"
#include "platform/ui/GradeDados.h"
#include "platform/ui/Formularios.h"
#include "platform/ui/ImageGen.h"
#include "platform/ui/Rolagem.h"
#include "schema/CarregaConfigLocal.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QFormLayout>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QRadioButton>
#include <QScreen>
#include <QStatusBar>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QVBoxLayout>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <tuple>

using fiscal::NotaFiscal;

namespace {

const QColor CorTitulo(0x00, 0x00, 0x80);

// Names are compared exactly. A name outside the three, such as the legend's "pendente", gets the
// blue, so a new figure looks like a pending one until it has a branch here.
QColor CorFigura(const QString& figura) {
    if (figura == u"autorizado") return QColor(0x1E, 0x8C, 0x3C);
    if (figura == u"contingencia") return QColor(0xE0, 0x8A, 0x00);
    if (figura == u"cancelada") return QColor(0xC0, 0x20, 0x20);
    return QColor(0x20, 0x60, 0xC0);
}

// The circle spans pixels 1 to 13 of a 14-pixel square, which leaves a margin for its smoothed
// edge. The transparent fill comes first because a new QPixmap has undefined contents.
QPixmap FiguraStatus(const QString& figura) {
    QPixmap p(14, 14);
    p.fill(Qt::transparent);
    QPainter g(&p);
    g.setRenderHint(QPainter::Antialiasing);
    g.setBrush(CorFigura(figura));
    g.setPen(Qt::NoPen);
    g.drawEllipse(1, 1, 12, 12);
    return p;
}

// The note-number cell: white, its status picture at the top left and the
// number 27 pixels to the right, in black.
class DelegadoNotaFiscal : public QStyledItemDelegate {
public:
    // The grid is also the QObject parent, and that is what frees the delegate: a view does not
    // take ownership of a delegate set for a column.
    DelegadoNotaFiscal(GradeDados* grade, fiscal::TelaFiscal tela) : QStyledItemDelegate(grade), grade_(grade), tela_(tela) {}
    void paint(QPainter* p, const QStyleOptionViewItem& opcao, const QModelIndex& indice) const override {
        p->save();
        p->fillRect(opcao.rect, Qt::white);
        // The status is not in this cell but in the "autorizacao" cell of the same row. The column
        // is looked up by field name at each paint, so it follows a change in the column order;
        // without that column the status goes on as an empty text.
        const int coluna = grade_->colunaDoCampo(QStringLiteral("autorizacao"));
        const QString status = coluna < 0 ? QString() : indice.sibling(indice.row(), coluna).data().toString();
        p->drawPixmap(opcao.rect.left() + 2, opcao.rect.top() + 2,
                      FiguraStatus(fiscal::FiguraStatusDanfe(status, tela_)));
        p->setPen(Qt::black);
        // Only the left edge moves. The picture covers pixels 2 to 16 from that edge, so 11 pixels
        // stay free before the number. The base class's painting is not called, so this cell stays
        // white with black text even in the selected row.
        p->drawText(opcao.rect.adjusted(27, 0, 0, 0), Qt::AlignVCenter | Qt::AlignLeft, indice.data().toString());
        p->restore();
    }

private:
    GradeDados* grade_;
    fiscal::TelaFiscal tela_;
};

// The answer as indented XML; a text that is not XML as it came.
QString XmlIndentado(const QString& texto) {
    // The text is copied token by token from the reader to the writer, and the writer adds the
    // line breaks and the two-space indents.
    QXmlStreamReader leitor(texto);
    QString saida;
    QXmlStreamWriter escritor(&saida);
    escritor.setAutoFormatting(true);
    escritor.setAutoFormattingIndent(2);
    while (!leitor.atEnd()) {
        leitor.readNext();
        // An error can appear after part of the text was already copied, as with an answer cut off
        // in the middle. The copied part is then dropped and the whole original returned. An empty
        // text also ends here and comes back empty.
        if (leitor.hasError()) return texto;
        // Skipping this token leaves the XML declaration out of the text shown.
        if (leitor.tokenType() != QXmlStreamReader::StartDocument) escritor.writeCurrentToken(leitor);
    }
    return saida.trimmed();
}

// The object name is a working key: other methods reach many boxes with findChild by name and skip
// their step when it returns null. Renaming a box therefore breaks those steps without any error.
QLineEdit* Edit(QWidget* pai, const QString& nome) {
    auto* e = new QLineEdit(pai);
    e->setObjectName(nome);
    return e;
}

}  // namespace

TNotaFiscalEletronicaConsumidor::TNotaFiscalEletronicaConsumidor(QWidget* pai)
    : TNotaFiscalEletronicaConsumidor(fiscal::TelaFiscal::Nfce, pai) {}

TNotaFiscalEletronicaConsumidor::TNotaFiscalEletronicaConsumidor(fiscal::TelaFiscal telaFiscal, QWidget* pai)
    : QWidget(pai), nota_(telaFiscal) {
    const bool nfce = nota_.nfce();
    setObjectName(nfce ? QStringLiteral("NotaFiscalEletronicaConsumidor") : QStringLiteral("NotaFiscalEletronica"));
    setWindowTitle(nfce ? QStringLiteral("Nota Fiscal Eletrônica ao Consumidor - NFC-e")
                        : QStringLiteral("Nota Fiscal Eletrônica - NF-e"));
    // Closing also destroys the screen, so an instance has to come from new, as in the factories
    // of RegistraTelasFiscal. The deletion waits for the event loop, so a method that calls
    // close() can still return normally.
    setAttribute(Qt::WA_DeleteOnClose);
    // 1. this workstation's invoice-data row
    // Logged when it fails; the screen then works without the row's saved
    // transport figures, and the next opening inserts it again.
    if (FormProceda && TabelaLocalVazia(TabelaDadosNf, QStringLiteral("local")))
        (void)ExecutaSqlLocal(
            QStringLiteral("insert into ") + TabelaDadosNf + QStringLiteral(" (transqtde) values ('0')"), false);
    // 2. the unexpected errors of the program while the screen lives
    tratadorErro_ = InstalaTratadorErro([](const QString& classe, const QString& texto) {
        // The log entry is written first and unconditionally; the setting "poyntativo" suppresses
        // the message box alone.
        RegistraLog(QStringLiteral("NFCe-ERRO"), classe + QStringLiteral(" - ") + texto);
        if (!TemConfigLocal(QStringLiteral("poyntativo")))
            MostraMensagem(UsuarioLogado + QStringLiteral(", aconteceu o seguinte erro: ") + QStringLiteral("\r\n") + texto.trimmed(),
                           {.titulo = QStringLiteral("Atenção"), .tempoResposta = 15});
    });
    // This callback and the ones below use widgets that montaTela creates further down,
    // StatusTexto among them without a null test. None of them may be called before montaTela has
    // run.
    nota_.ganchos.status = [this](const QString& t) { StatusTexto->setText(t); };
    // The web services' phases of this screen's kind on its status line.
    observadorServicos_ = fiscal::InstalaObservadorServicos([this](fiscal::TelaFiscal tela, FaseServicoNfe fase) {
        if (tela != nota_.tela()) return;
        // Evento becomes Outro, which leaves the previous text on the status line; Ocioso is the
        // phase that clears it.
        switch (fase) {
        case FaseServicoNfe::Ocioso: ACBrNFe1StatusChange(StatusComponente::Ocioso); break;
        case FaseServicoNfe::Status: ACBrNFe1StatusChange(StatusComponente::StatusServico); break;
        case FaseServicoNfe::Envio: ACBrNFe1StatusChange(StatusComponente::Enviando); break;
        case FaseServicoNfe::Retorno: ACBrNFe1StatusChange(StatusComponente::Recebendo); break;
        case FaseServicoNfe::Consulta: ACBrNFe1StatusChange(StatusComponente::Consultando); break;
        case FaseServicoNfe::Recibo: ACBrNFe1StatusChange(StatusComponente::ConsultandoRecibo); break;
        case FaseServicoNfe::Cancelamento: ACBrNFe1StatusChange(StatusComponente::Cancelando); break;
        case FaseServicoNfe::Inutilizacao: ACBrNFe1StatusChange(StatusComponente::Inutilizando); break;
        case FaseServicoNfe::Evento: ACBrNFe1StatusChange(StatusComponente::Outro); break;
        }
    });
    nota_.ganchos.fechar = [this] { close(); };
    nota_.ganchos.mostrarModal = [this] {
        if (!isVisible()) ExibeFormulario(this, true);
    };
    nota_.ganchos.minimizarChamador = [this](const QString& nome) {
        // The caller's window is known by its object name, compared without regard to case. The
        // search ends at the first visible match, so hidden windows of that name stay as they are.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w != this && w->objectName().compare(nome, Qt::CaseInsensitive) == 0 && w->isVisible()) {
                // Out of the way while this screen is up, and back once it
                // has left the screen (or ended without showing).
                EntregaJanelaAte(w, this);
                return;
            }
    };
    nota_.ganchos.emitirImediato = [this] {
        // An issue can be asked for before the window was ever shown, so the work of the first
        // showing, which reads the settings, is done here. Setting mostrada_ keeps showEvent from
        // running FormShow a second time.
        if (!mostrada_) {
            mostrada_ = true;
            FormShow();
        }
        // The action is called itself rather than by a click on its button: a click goes through
        // executa and would be dropped while another command runs.
        if (const auto a = acoes.value(QStringLiteral("btnCriarEnviar"))) a();
    };
    nota_.ganchos.listaAtualizada = [this] { aoListaAtualizada(); };
    // NF-e: where the issue sends the user when it stops on the transport
    // quantity, and when a return CFOP made the purpose "Devolução/Retorno".
    nota_.ganchos.abreTransporte = [this] {
        PnGeral->show();
        if (auto* pagina = findChild<QWidget*>(QStringLiteral("TbTransportadora"))) Page->setCurrentWidget(pagina);
        if (auto* quantidade = findChild<QLineEdit*>(QStringLiteral("DbQuantidade"))) quantidade->setFocus();
    };
    // Where the issue sends the user to fix what it refused.
    nota_.ganchos.abreAutorizados = [this] {
        // This comes before the choice of the tab, because it puts the data pages back on their
        // first tab.
        BtnConfigurarClick();
        if (auto* pagina = findChild<QWidget*>(QStringLiteral("TbCpfCnpjAutXML"))) PgDados->setCurrentWidget(pagina);
        auto* numero = findChild<QLineEdit*>(QStringLiteral("EdtCnpjCpfAutXML"));
        if (!numero) return;
        numero->setFocus();
        // The box and its "Incluir" sit under the list: the panel's scroll,
        // laid out first, brings them into sight where they are typed in.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        // The climb stops at the nearest enclosing scroll area. The box is brought into sight
        // first and the button second, each with 8 pixels of vertical margin, so the button's
        // position is the one that holds if the view is too low for both.
        for (QWidget* w = numero->parentWidget(); w; w = w->parentWidget())
            if (auto* area = qobject_cast<QScrollArea*>(w)) {
                QWidget* linha = numero->parentWidget();
                area->ensureWidgetVisible(numero, 0, 8);
                // The button is sought inside the box's own parent, so the two have to stay in the
                // same container.
                if (auto* incluir = linha->findChild<QWidget*>(QStringLiteral("BtnIncluirAutXml")))
                    area->ensureWidgetVisible(incluir, 0, 8);
                break;
            }
    };
    nota_.ganchos.abreCartaCorrecao = [this] { ImCartaDeCorrecaoClick(); };
    // NF-e: which contingency, when the authority does not answer.
    if (!nfce)
        nota_.ganchos.escolheContingencia = [this](const QString& pergunta, const QList<int>& formas, int formaPropria,
                                                   QString& motivo) {
            return EscolheContingenciaNfe(this, pergunta, formas, formaPropria, motivo);
        };
    nota_.ganchos.abreResponsavelTecnico = [this] { AbreResponsavelTecnico(); };
    // The certificate's tab is the settings' first, its path focused.
    nota_.ganchos.abreCertificado = [this] { AbreConfiguracao(QString()); };
    nota_.ganchos.abreReferencias = [this] {
        BtnConfigurarClick();
        if (auto* referencias = findChild<QWidget*>(QStringLiteral("NotaReferenciadas"))) PgDados->setCurrentWidget(referencias);
    };
    nota_.ganchos.devolucaoHabilitada = [this] {
        // Checking the radio also sets nota_.r.RdDevolucao through its toggled handler. The null
        // test is for the NFC-e screen, where this radio is not created.
        if (RdDevolucao) RdDevolucao->setChecked(true);
        nota_.ganchos.abreReferencias();
    };
    // Create-and-send: the issue of the loaded movement.
    acoes.insert(QStringLiteral("btnCriarEnviar"), [this] {
        // The letter's text is the letter page's, on either screen: the NFC-e
        // screen sends the letter of a model-55 movement and refuses one of 65.
        if (auto* texto = findChild<QPlainTextEdit*>(QStringLiteral("MemoCartaDeCorrecao")))
            nota_.r.MemoCartaDeCorrecao = texto->toPlainText();
        if (nota_.nfce()) {
            const bool emitida = fiscal::EmitirNfce(nota_, fiscal::AcaoNfce::Emitir);
            // A counter sale that issues at its end goes back to the sale.
            if (emitida && fiscal::ModuloBalcao() && TemConfigLocal(QStringLiteral("emitirnfcefinalvenda"))) {
                // closeEvent has closed the list's query by the time this returns, so the method
                // ends here instead of refreshing widgets of a screen that is leaving.
                close();
                return;
            }
        } else {
            // The issue tells the user how it ended; the screen is refreshed either way.
            (void)fiscal::EmitirNfe(nota_, fiscal::AcaoNfce::Emitir);
        }
        atualizaTela();
    });
    acoes.insert(QStringLiteral("btnVisualizarNfe"), [this] {
        // The preview tells the user itself when it could not be built.
        (void)(nota_.nfce() ? fiscal::EmitirNfce(nota_, fiscal::AcaoNfce::Previa)
                            : fiscal::EmitirNfe(nota_, fiscal::AcaoNfce::Previa));
        atualizaTela();
    });
    acoes.insert(QStringLiteral("btnCancNF"), [this] { btnCancNFClick(); });
    // The key is the same text that ImComplementarClick writes into PnTipo and that
    // DanfEnviarComplementarClick passes on as the purpose. Change it in both places together.
    nota_.acoesEscolha.insert(QStringLiteral("Ajuste/Complementar"), [this](const QString& danfe) {
        // The note chosen in the list is the one completed: its key is the
        // complementary note's reference, whichever row stood selected when
        // the list was opened for it.
        QString digitos;
        // An access key has 44 digits and is expected at the very start of the text. What follows
        // position 44 is cut off before the digits are collected, so digits in a suffix cannot
        // slip into the reference.
        for (const QChar c : danfe.left(44))
            if (c.isDigit()) digitos += c;
        nota_.r.chaveComplementada = digitos;
        // The issue tells the user how it ended; the screen is refreshed either way.
        (void)(nota_.nfce() ? fiscal::EmitirNfce(nota_, fiscal::AcaoNfce::Complementar)
                            : fiscal::EmitirNfe(nota_, fiscal::AcaoNfce::Complementar));
        atualizaTela();
    });
    nota_.ganchos.progresso = [this](int atual, int total) {
        // A negative position is the signal that the work is over and the bar can go.
        if (atual < 0) {
            XmlProgresso->hide();
            return;
        }
        // The maximum goes first because QProgressBar ignores a value outside its range: after a
        // job of 10 notes, position 12 of 50 would be lost if the maximum were still 10.
        XmlProgresso->setMaximum(total);
        XmlProgresso->setValue(atual);
        XmlProgresso->show();
    };
    nota_.ganchos.imprimir = [this](const nfe::Documento& d, const fiscal::NotaComponente& n, const QString& protocolo) {
        imprimeDanfe(d, n, protocolo);
        // The caller gets true whichever way imprimeDanfe took: PDF file, printer or preview.
        return true;
    };
    // The steps after this one depend on it: the rights are applied to buttons found by name, and
    // the panels added last need the finished screen.
    montaTela();
    // 8. the start parameters
    QStringList argumentos = QCoreApplication::arguments();
    // The first argument is the program's own name. Without it, the caller's first parameter
    // stands at position 0 of parametros_, which is how FormShow counts them.
    if (!argumentos.isEmpty()) argumentos.removeFirst();
    DefineParametros(argumentos);
    // 9. rights
    ConfiguraBotao(botao(QStringLiteral("BtnConfigurar")),
                   nfce ? QStringLiteral("nfceconfigurar") : QStringLiteral("notaeletronicaconfigurar"), QStringLiteral("40"));
    ConfiguraBotao(botao(QStringLiteral("btnCriarEnviar")),
                   nfce ? QStringLiteral("nfceemitir") : QStringLiteral("notaeletronicaemitir"), QStringLiteral("40"));
    MontaPaineisPosEmissaoNfce(*this);
}

TNotaFiscalEletronicaConsumidor::~TNotaFiscalEletronicaConsumidor() {
    // The observer captured this object, so it has to be withdrawn before the object is gone.
    fiscal::RemoveObservadorServicos(observadorServicos_);
    nota_.RestauraImpressora();
    RemoveTratadorErro(tratadorErro_);
    // The grid reads nota_.Danfe. Left to QWidget, it would be deleted after the members of this
    // class and so outlive its own data. Deleting it here keeps the order right, and the null
    // pointer lets aoListaAtualizada see that there is no grid.
    delete DbgNFE;
    DbgNFE = nullptr;
}

void TNotaFiscalEletronicaConsumidor::DefineParametros(const QStringList& parametros) {
    // The list is brought to exactly 15 entries: extra ones are cut and absent ones become empty
    // texts. Three parameters, for example, are followed by twelve empty ones, so position 14, the
    // action, exists in any case.
    parametros_ = parametros.mid(0, 15);
    while (parametros_.size() < 15) parametros_ << QString();
}

// A button runs either the method given or, when that is null, the entry of acoes with its own
// name. Both ways go through executa, so a click during another command has no effect. The screen
// is the button's first parent; the layout that takes it later moves it to its panel.
TImageGen* TNotaFiscalEletronicaConsumidor::criaBotao(const QString& nome, const QString& texto, const QString& dica,
                                                      void (TNotaFiscalEletronicaConsumidor::*acao)()) {
    auto* b = new TImageGen(this);
    b->setObjectName(nome);
    b->setToolTip(dica);
    b->setAccessibleName(texto);
    b->setFixedSize(84, 40);
    b->setPicture1(PixmapTextoBotao(texto, QColor(0x2F, 0x4F, 0x7F), QSize(84, 40)));
    // From here on the button is found by its name, by the toolbar loop in montaTela among others.
    botoes_.insert(nome, b);
    if (acao)
        connect(b, &QAbstractButton::clicked, this, [this, acao] { executa([&] { (this->*acao)(); }); });
    else
        connect(b, &QAbstractButton::clicked, this, [this, nome] {
            executa([&] {
                // The action is looked up at the click, not when the button is made, so it may be
                // registered or replaced afterwards. A button with no entry under its name does
                // nothing.
                if (const auto a = acoes.value(nome)) a();
            });
        });
    return b;
}

// The panels are stacked in one vertical layout: the list, which takes the spare height, then the
// filter, the general panel and the status line. Filter and general panel start hidden and open
// below the list. The building order matters, because later steps look up earlier widgets by name
// and skip what they do not find.
void TNotaFiscalEletronicaConsumidor::montaTela() {
    auto* raiz = new QVBoxLayout(this);
    raiz->setContentsMargins(4, 4, 4, 0);

    // ---- the list panel -----------------------------------------------------------------
    PnEscolherNota = new QFrame(this);
    PnEscolherNota->setObjectName(QStringLiteral("PnEscolherNota"));
    auto* lista = new QVBoxLayout(PnEscolherNota);
    auto* titulo = new QLabel(nota_.nfce() ? QStringLiteral("NFC-e  -  Notas Fiscais de Consumidor Eletrônicas")
                                           : QStringLiteral("NF-e  -  Notas Fiscais Eletrônicas"),
                              PnEscolherNota);
    titulo->setStyleSheet(QStringLiteral("font-weight: bold; font-size: 14pt; color: #000080;"));
    lista->addWidget(titulo);
    LbMovimento = new QLabel(PnEscolherNota);
    LbMovimento->setObjectName(QStringLiteral("LbMovimento"));
    lista->addWidget(LbMovimento);

    auto* barra = new QHBoxLayout;
    // Both kinds use the same button name, so the action, the rights and the code that hides or
    // enables the button work on either screen. Only the caption and the hint differ.
    if (nota_.nfce())
        criaBotao(QStringLiteral("btnCriarEnviar"), QStringLiteral("Gerar NFC-e"), QStringLiteral("Gerar e enviar a NFC-e"), nullptr);
    else
        criaBotao(QStringLiteral("btnCriarEnviar"), QStringLiteral("Gerar NF-e"), QStringLiteral("Gera e envia a Nota Fiscal"), nullptr);
    criaBotao(QStringLiteral("btnStatusServ"), QStringLiteral("Status"), QStringLiteral("Verifica se o serviço da SEFAZ está ativo"),
              &TNotaFiscalEletronicaConsumidor::btnStatusServClick);
    criaBotao(QStringLiteral("btnConsultar"), QStringLiteral("Consultar"), QStringLiteral("Consultar Nota Fiscal"),
              &TNotaFiscalEletronicaConsumidor::btnConsultarClick);
    TImageGen* imprimir = criaBotao(QStringLiteral("btnImprimir"), QStringLiteral("Imprimir"), QStringLiteral("Preview de Impressão"),
                                    &TNotaFiscalEletronicaConsumidor::btnImprimirClick);
    // The right button on the print button opens the screen's help.
    imprimir->setContextMenuPolicy(Qt::CustomContextMenu);
    const QString ajuda = nota_.nfce() ? QStringLiteral("help_nfce") : QStringLiteral("help_zelvar_operacional");
    connect(imprimir, &QWidget::customContextMenuRequested, this, [ajuda] {
        if (AbreAjudaGancho) AbreAjudaGancho(QString(), ajuda);
    });
    criaBotao(QStringLiteral("DanfExportar"), QStringLiteral("Gerar XML"), QStringLiteral("Gerar XML de todas as notas fiscais selecionadas"),
              &TNotaFiscalEletronicaConsumidor::DanfExportarClick);
    criaBotao(QStringLiteral("btnCancNF"), QStringLiteral("Cancelar"), QStringLiteral("Cancelar NFC-e"), nullptr);
    criaBotao(QStringLiteral("btnInutilizar"), QStringLiteral("Inutilizar"), QStringLiteral("Inutilizar numeração"), nullptr);
    criaBotao(QStringLiteral("DanfEnviaContingencia"), QStringLiteral("Contingência"), QStringLiteral("Enviar notas em contingência"), nullptr);
    criaBotao(QStringLiteral("ImEmail"), QStringLiteral("E-mail"), QStringLiteral("Enviar XML por e-mail"), nullptr);
    criaBotao(QStringLiteral("DanfEnviarComplementar"), QStringLiteral("Escolher"), QStringLiteral("Enviar nota complementar"),
              &TNotaFiscalEletronicaConsumidor::DanfEnviarComplementarClick);
    criaBotao(QStringLiteral("ImExcluir"), QStringLiteral("Excluir"), QStringLiteral("Excluir danfe"),
              &TNotaFiscalEletronicaConsumidor::ImExcluirClick);
    criaBotao(QStringLiteral("DanfFiltroOff"), QStringLiteral("Filtro"), QStringLiteral("Filtrar notas"),
              &TNotaFiscalEletronicaConsumidor::DanfFiltroOffClick);
    criaBotao(QStringLiteral("DanfFiltroOn"), QStringLiteral("Filtrado"), QStringLiteral("Filtrar notas"),
              &TNotaFiscalEletronicaConsumidor::DanfFiltroOffClick)
        ->hide();
    criaBotao(QStringLiteral("BtnConfigurar"), QStringLiteral("Configurar"), QStringLiteral("Configurações e dados da nota"),
              &TNotaFiscalEletronicaConsumidor::BtnConfigurarClick);
    criaBotao(QStringLiteral("SelecionarSaida"), QStringLiteral("Sair"), QStringLiteral("Sair"),
              &TNotaFiscalEletronicaConsumidor::SelecionarSaidaClick);
    // This list sets the order on the toolbar. A name has to match a button created above, because
    // the lookup gives a null pointer for an unknown one.
    for (const char* n : {"btnCriarEnviar", "btnStatusServ", "btnConsultar", "btnImprimir", "DanfExportar", "btnCancNF",
                          "btnInutilizar", "DanfEnviaContingencia", "ImEmail", "DanfEnviarComplementar", "ImExcluir",
                          "DanfFiltroOff", "DanfFiltroOn", "BtnConfigurar", "SelecionarSaida"})
        barra->addWidget(botoes_.value(QString::fromLatin1(n)));
    barra->addStretch();
    lista->addLayout(barra);

    // the document kind
    auto* modo = new QGroupBox(QStringLiteral(" Modo de Emissão "), PnEscolherNota);
    auto* modoLayout = new QHBoxLayout(modo);
    RdNotaNormal = new QRadioButton(QStringLiteral("Normal"), modo);
    RdNotaNormal->setObjectName(QStringLiteral("RdNotaNormal"));
    RdNotaComplementar = new QRadioButton(QStringLiteral("Complementar"), modo);
    RdNotaComplementar->setObjectName(QStringLiteral("RdNotaComplementar"));
    RdNotaCartaDeCorrecao = new QRadioButton(QStringLiteral("Carta de Correção"), modo);
    RdNotaCartaDeCorrecao->setObjectName(QStringLiteral("RdNotaCartaDeCorrecao"));
    RdNotaNormal->setChecked(true);
    // Disabled keeps the user from choosing these two directly. Code can still check them, which
    // is what the commands beside them do after opening the data pages.
    RdNotaComplementar->setEnabled(false);
    RdNotaCartaDeCorrecao->setEnabled(false);
    QList<QRadioButton*> modos{RdNotaNormal, RdNotaComplementar, RdNotaCartaDeCorrecao};
    if (!nota_.nfce()) {
        RdDevolucao = new QRadioButton(QStringLiteral("Devolução/Retorno"), modo);
        RdDevolucao->setObjectName(QStringLiteral("RdDevolucao"));
        // The record is written directly, outside executa, so the choice also counts when it is
        // made during a running command, as when the issue calls devolucaoHabilitada.
        connect(RdDevolucao, &QRadioButton::toggled, this, [this](bool marcado) { nota_.r.RdDevolucao = marcado; });
        modos << RdDevolucao;
    }
    for (QRadioButton* r : modos) {
        modoLayout->addWidget(r);
        connect(r, &QRadioButton::toggled, this, [this](bool marcado) {
            // A change of choice signals twice, once for the radio left and once for the one
            // taken; acting on the checked one runs the method once. While a command runs, executa
            // drops this call, so commands that check a radio call RdgTpEmissaoClick themselves.
            if (marcado) executa([this] { RdgTpEmissaoClick(); });
        });
    }
    // The commands that start the other kinds, beside their buttons.
    modoLayout->addSpacing(16);
    modoLayout->addWidget(criaBotao(QStringLiteral("ImCartaDeCorrecao"), QStringLiteral("Carta Correção"),
                                    QStringLiteral("Carta de Correção"), &TNotaFiscalEletronicaConsumidor::ImCartaDeCorrecaoClick));
    modoLayout->addWidget(criaBotao(QStringLiteral("ImNotaComplementar"), QStringLiteral("Nota Compl."),
                                    QStringLiteral("define dados pra emissão da nota complementar"),
                                    &TNotaFiscalEletronicaConsumidor::ImNotaComplementarClick));
    modoLayout->addWidget(criaBotao(QStringLiteral("ImComplementar"), QStringLiteral("Gerar Compl."),
                                    QStringLiteral("Gerar nota complementar"),
                                    &TNotaFiscalEletronicaConsumidor::ImComplementarClick));
    // Shown when the setting "Gerar prévia" is on.
    TImageGen* previa = criaBotao(QStringLiteral("btnVisualizarNfe"), QStringLiteral("Gerar prévia"),
                                  nota_.nfce() ? QStringLiteral("Gerar prévia da NFC-e") : QStringLiteral("Gerar prévia da NF-e"),
                                  nullptr);
    previa->hide();
    modoLayout->addWidget(previa);
    modoLayout->addStretch();
    // The mode is a setting: its list lives on the settings page.
    cbFormaEmissao = new QComboBox(modo);
    cbFormaEmissao->setObjectName(QStringLiteral("cbFormaEmissao"));
    // Shown by their Portuguese names; the position is the mode.
    cbFormaEmissao->addItems(fiscal::NomesFormasEmissao());
    cbFormaEmissao->setCurrentIndex(0);
    // Connected after the list was filled, so that building it does not write to
    // nota_.formaEmissao. An index of -1, meaning no selection, counts as mode 0.
    connect(cbFormaEmissao, &QComboBox::currentIndexChanged, this, [this](int i) { nota_.formaEmissao = qMax(0, i); });
    lista->addWidget(modo);

    DbgNFE = new GradeDados(PnEscolherNota);
    DbgNFE->setObjectName(QStringLiteral("DbgNFE"));
    DbgNFE->setSomenteLeitura(true);
    // The selected row of the focused list in yellow.
    DbgNFE->setStyleSheet(QStringLiteral("QTableView:focus { selection-background-color: #FFFF00; selection-color: black; }"));
    DbgNFE->setColunas({QStringLiteral("empresa"), QStringLiteral("tiponfcnfe"), QStringLiteral("numero"), QStringLiteral("notafiscal"),
                        QStringLiteral("cliente"), QStringLiteral("DataVenda"), QStringLiteral("DataHoraEmissao"),
                        QStringLiteral("autorizacao"), QStringLiteral("ambiente"), QStringLiteral("danfe")});
    const std::pair<const char*, const char*> titulos[] = {
        {"empresa", "Empresa"},           {"tiponfcnfe", "(Nfc / Nfe)"},  {"numero", "Número"},      {"notafiscal", "Nota Fiscal"},
        {"cliente", "Cliente"},           {"DataVenda", "Data mov"},      {"DataHoraEmissao", "Emissão"},
        {"autorizacao", "Status"},        {"ambiente", "Ambiente"},       {"danfe", "Danfe"}};
    // The titles carry accents and are read as UTF-8; the field names are plain ASCII, for which
    // Latin-1 is enough.
    for (const auto& [c, t] : titulos) DbgNFE->setTitulo(QString::fromLatin1(c), QString::fromUtf8(t));
    DbgNFE->setCorCelula([this](int, const QString&) {
        GradeDados::CoresCelula c;
        c.fundo = Qt::white;
        c.texto = Qt::black;
        return c;
    });
    DbgNFE->setAoTecla([this](int tecla, Qt::KeyboardModifiers) {
        if (tecla != Qt::Key_Escape) return false;
        // Escape closes the innermost panel first: cancellation, then filter, and with neither
        // open it asks about leaving the screen. The null test is there because the cancellation
        // panel is created after the grid, at the end of montaTela.
        if (PnCancelamento && PnCancelamento->isVisible())
            CancelamentoSaidaClick();
        else if (PnFiltro->isVisible())
            FiltroSaidaClick();
        else
            executa([this] { SelecionarSaidaClick(); });
        return true;
    });
    lista->addWidget(DbgNFE, 1);

    // legend
    auto* legenda = new QHBoxLayout;
    const std::pair<const char*, const char*> itens[] = {{"autorizado", "Emitida"}, {"contingencia", "Contingência"},
                                                         {"pendente", "Pendente de Autorização"}, {"cancelada", "Cancelada"}};
    for (const auto& [figura, texto] : itens) {
        auto* f = new QLabel(PnEscolherNota);
        f->setPixmap(FiguraStatus(QString::fromLatin1(figura)));
        legenda->addWidget(f);
        legenda->addWidget(new QLabel(QString::fromUtf8(texto), PnEscolherNota));
        legenda->addSpacing(12);
    }
    legenda->addStretch();
    XmlProgresso = new QProgressBar(PnEscolherNota);
    XmlProgresso->setObjectName(QStringLiteral("XmlProgresso"));
    XmlProgresso->hide();
    legenda->addWidget(XmlProgresso);
    lista->addLayout(legenda);
    PnTipo = new QLabel(PnEscolherNota);
    PnTipo->setObjectName(QStringLiteral("PnTipo"));
    PnTipo->hide();
    raiz->addWidget(PnEscolherNota, 1);

    // ---- the filter panel ------------------------------------------------------------------
    PnFiltro = new QFrame(this);
    PnFiltro->setObjectName(QStringLiteral("PnFiltro"));
    PnFiltro->setFrameShape(QFrame::StyledPanel);
    auto* filtro = new QGridLayout(PnFiltro);
    NotaFiscalStatus = Edit(PnFiltro, QStringLiteral("NotaFiscalStatus"));
    NotaFiscalStatus->setText(QStringLiteral("Autorizado"));
    NotaFiscalEmpresa = Edit(PnFiltro, QStringLiteral("NotaFiscalEmpresa"));
    NotaFiscalNumero = Edit(PnFiltro, QStringLiteral("NotaFiscalNumero"));
    NotaFiscalCliente = Edit(PnFiltro, QStringLiteral("NotaFiscalCliente"));
    EmissaoInicio = Edit(PnFiltro, QStringLiteral("EmissaoInicio"));
    EmissaoFim = Edit(PnFiltro, QStringLiteral("EmissaoFim"));
    // With this mask an untouched box still returns its separators, "// :". A test for an empty
    // text would fail, so FiltroSigaClick removes them before it decides whether a date was given.
    EmissaoInicio->setInputMask(QStringLiteral("99/99/9999 99:99"));
    EmissaoFim->setInputMask(QStringLiteral("99/99/9999 99:99"));
    const std::pair<const char*, QLineEdit*> linhas[] = {{"Status", NotaFiscalStatus},  {"Empresa", NotaFiscalEmpresa},
                                                         {"Número", NotaFiscalNumero},  {"Cliente", NotaFiscalCliente},
                                                         {"Emissão início", EmissaoInicio}, {"Emissão fim", EmissaoFim}};
    int l = 0;
    for (const auto& [rotulo, e] : linhas) {
        auto* r = new QLabel(QString::fromUtf8(rotulo), PnFiltro);
        if (e == EmissaoInicio || e == EmissaoFim) {
            // The period's labels open the calendar for their field.
            r->setObjectName(e == EmissaoInicio ? QStringLiteral("LbEmissaoInicio") : QStringLiteral("LbEmissaoFim"));
            r->setCursor(Qt::PointingHandCursor);
            r->setStyleSheet(QStringLiteral("QLabel { color: navy; text-decoration: underline; }"));
            r->setToolTip(QStringLiteral("Calendário"));
            // A QLabel has no clicked signal, so eventFilter watches the mouse press on it and
            // opens the calendar.
            r->installEventFilter(this);
            (e == EmissaoInicio ? LbEmissaoInicio : LbEmissaoFim) = r;
        }
        filtro->addWidget(r, l, 0);
        // Label and box share a row, and the counter moves on after the box. The six fields take
        // rows 0 to 5, which leaves l at 6 for the buttons below.
        filtro->addWidget(e, l++, 1);
    }
    auto* sigaFiltro = new QHBoxLayout;
    auto* siga = criaBotao(QStringLiteral("FiltroSiga"), QStringLiteral("Filtrar"), QStringLiteral("Aplicar o filtro"),
                           &TNotaFiscalEletronicaConsumidor::FiltroSigaClick);
    auto* sai = criaBotao(QStringLiteral("FiltroSaida"), QStringLiteral("Sair"), QStringLiteral("Fechar o filtro"),
                          &TNotaFiscalEletronicaConsumidor::FiltroSaidaClick);
    sigaFiltro->addStretch();
    sigaFiltro->addWidget(siga);
    sigaFiltro->addWidget(sai);
    filtro->addLayout(sigaFiltro, l, 0, 1, 2);
    // The filter's boxes turn light yellow while typed in.
    PnFiltro->setStyleSheet(QStringLiteral("QLineEdit { background-color: white; } QLineEdit:focus { background-color: #FFFF80; }"));
    PnFiltro->hide();
    raiz->addWidget(PnFiltro);

    // ---- the general panel --------------------------------------------------------------------
    PnGeral = new QFrame(this);
    PnGeral->setObjectName(QStringLiteral("PnGeral"));
    PnGeral->setFrameShape(QFrame::StyledPanel);
    auto* geral = new QVBoxLayout(PnGeral);
    Page = new QTabWidget(PnGeral);
    Page->setObjectName(QStringLiteral("Page"));
    MemoResp = new QPlainTextEdit(Page);
    MemoResp->setObjectName(QStringLiteral("MemoResp"));
    MemoResp->setReadOnly(true);
    XmlResposta = new QPlainTextEdit(Page);
    XmlResposta->setObjectName(QStringLiteral("XmlResposta"));
    XmlResposta->setReadOnly(true);
    Page->addTab(MemoResp, QStringLiteral("Respostas"));
    Page->addTab(XmlResposta, QStringLiteral("XML Resposta"));
    cbAmbiente = new QComboBox(Page);
    cbAmbiente->setObjectName(QStringLiteral("cbAmbiente"));
    cbAmbiente->addItems({QStringLiteral("Produção"), QStringLiteral("Homologação")});
    // Connected after the two entries were added, so that filling the list leaves nota_.ambiente
    // alone. The position is the value: 0 for Produção, 1 for Homologação.
    connect(cbAmbiente, &QComboBox::currentIndexChanged, this, [this](int i) { nota_.ambiente = qMax(0, i); });
    montaConfiguracao(Page);
    PgDados = new QTabWidget(Page);
    PgDados->setObjectName(QStringLiteral("PgDados"));
    // The issuer's and recipient's pages: what is typed there is the
    // screen record's, which the issue sends.
    auto pagina = [&](const QString& nome, const QList<fiscal::CampoRegistroNota>& campos) {
        // A field is entered in two maps under its name: campos_ holds its box and camposRegistro_
        // the record member it stands for. atualizaTela walks the second and looks up the first,
        // so a field needs both to be refreshed.
        auto* w = new QWidget(PgDados);
        auto* f = new QFormLayout(w);
        for (const fiscal::CampoRegistroNota& c : campos) {
            const QString campo = QString::fromLatin1(c.nome);
            QLineEdit* e = Edit(w, campo);
            campos_.insert(campo, e);
            camposRegistro_.insert(campo, c.membro);
            // textEdited comes from the user's typing and not from setText. The refresh in
            // atualizaTela therefore neither writes back to the record nor marks the field as
            // typed.
            connect(e, &QLineEdit::textEdited, this, [this, campo, m = c.membro](const QString& t) {
                nota_.r.*m = t;
                nota_.r.digitados.insert(campo);
            });
            f->addRow(QString::fromUtf8(c.rotulo), e);
        }
        PgDados->addTab(w, nome);
    };
    pagina(QStringLiteral("Emitente"), fiscal::CamposEmitenteNota());
    pagina(QStringLiteral("Destinatário"), fiscal::CamposDestinatarioNota());
    auto* obs = new QWidget(PgDados);
    auto* obsLayout = new QVBoxLayout(obs);
    MemoObservacao = new QPlainTextEdit(obs);
    MemoObservacao->setObjectName(QStringLiteral("MemoObservacao"));
    obsLayout->addWidget(MemoObservacao);
    PgDados->addTab(obs, QStringLiteral("Observações"));
    connect(MemoObservacao, &QPlainTextEdit::textChanged, this, [this] {
        // The screen filling the memo from the record is no correction.
        if (atualizandoTela_) return;
        // The record keeps one entry per line of the memo; atualizaTela joins them with the same
        // line break.
        nota_.r.MemoObservacao = MemoObservacao->toPlainText().split(u'\n');
        nota_.r.digitados.insert(QStringLiteral("MemoObservacao"));
    });
    if (!nota_.nfce()) {
        // The NF-e's own pages: the places of an export and the values a
        // complementary note carries, typed into the screen record.
        using R = fiscal::RegistroNotaFiscal;
        auto paginaNfe = [&](const QString& objeto, const QString& nome,
                             const QList<std::tuple<QString, QString, QString R::*>>& campos) {
            auto* w = new QWidget(PgDados);
            w->setObjectName(objeto);
            auto* f = new QFormLayout(w);
            for (const auto& [campo, rotulo, membro] : campos) {
                QLineEdit* e = Edit(w, campo);
                e->setReadOnly(false);
                campos_.insert(campo, e);
                camposRegistro_.insert(campo, membro);
                // These values go into the record without a mark in digitados, unlike those of the
                // issuer's and recipient's pages.
                connect(e, &QLineEdit::textEdited, this, [this, m = membro](const QString& t) { nota_.r.*m = t; });
                f->addRow(rotulo, e);
            }
            PgDados->addTab(w, nome);
        };
        paginaNfe(QStringLiteral("TbExportacao"), QStringLiteral("Exportação"),
                  {{QStringLiteral("ExportarEdtUF"), QStringLiteral("UF de embarque"), &R::ExportarEdtUF},
                   {QStringLiteral("ExportarEdtLocalEmbarq"), QStringLiteral("Local de embarque"), &R::ExportarEdtLocalEmbarq},
                   {QStringLiteral("ExportarEdtUFSaida"), QStringLiteral("UF de saída do país"), &R::ExportarEdtUFSaida},
                   {QStringLiteral("ExportarEdtLocalSaida"), QStringLiteral("Local de saída do país"), &R::ExportarEdtLocalSaida}});
        paginaNfe(QStringLiteral("TbComplementar"), QStringLiteral("Valores Complementares"),
                  {{QStringLiteral("edtBaseCalcIcms"), QStringLiteral("Base de cálculo do ICMS"), &R::edtBaseCalcIcms},
                   {QStringLiteral("edtValoricms"), QStringLiteral("Valor do ICMS"), &R::edtValoricms},
                   {QStringLiteral("EdtBaseCalcIcmsSt"), QStringLiteral("Base de cálculo do ICMS ST"), &R::EdtBaseCalcIcmsSt},
                   {QStringLiteral("edtValoricmsSt"), QStringLiteral("Valor do ICMS ST"), &R::edtValoricmsSt},
                   {QStringLiteral("EdtValorIPI"), QStringLiteral("Valor do IPI"), &R::EdtValorIPI},
                   {QStringLiteral("EdtTotalNota"), QStringLiteral("Valor total da nota"), &R::EdtTotalNota}});
        paginaNfe(QStringLiteral("TbOperacao"), QStringLiteral("Operação"),
                  {{QStringLiteral("edtEmitIESubstituicao"), QStringLiteral("IE do substituto tributário"),
                    &R::edtEmitIESubstituicao}});
        // The buyer's presence, the layout's indPres by the entry's text.
        CbIndPress = new QComboBox(PgDados);
        CbIndPress->setObjectName(QStringLiteral("CbIndPress"));
        CbIndPress->addItems({QStringLiteral("Não se aplica"), QStringLiteral("Presencial"), QStringLiteral("Internet"),
                              QStringLiteral("Teleatendimento"), QStringLiteral("Outros")});
        // Connected after the entries were added; otherwise adding the first one would already
        // write "Não se aplica" into the record.
        connect(CbIndPress, &QComboBox::currentTextChanged, this, [this](const QString& t) { nota_.r.CbIndPress = t; });
        if (auto* operacao = PgDados->findChild<QWidget*>(QStringLiteral("TbOperacao")))
            if (auto* f = qobject_cast<QFormLayout*>(operacao->layout()))
                f->addRow(QStringLiteral("Presença do comprador"), CbIndPress);
        // This needs the "TbOperacao" page and the recipient's page, both built above, and gives
        // up silently when either is not found.
        montaOperacaoNfe();
    }
    // The page is hidden rather than removed, so its boxes stay in the maps and go on being
    // refreshed. RdgTpEmissaoClick shows it when the complementary kind is chosen.
    if (auto* complementar = PgDados->findChild<QWidget*>(QStringLiteral("TbComplementar")))
        PgDados->setTabVisible(PgDados->indexOf(complementar), false);
    montaImportacao(PgDados);
    montaReferencias(PgDados);
    Page->addTab(PgDados, QStringLiteral("Dados"));
    montaTransportadora(Page);
    MemoNfe = new QPlainTextEdit(Page);
    MemoNfe->setObjectName(QStringLiteral("MemoNfe"));
    MemoNfe->setReadOnly(true);
    Page->addTab(MemoNfe, QStringLiteral("Mensagens"));
    // The panel's tallest pages (the issuer's and recipient's data, the
    // carrier, the settings) scroll inside it: opened below the list, the
    // window stays inside a laptop's display.
    geral->addWidget(EmRolagem(Page, PnGeral), 1);
    auto* saidaGeral = new QHBoxLayout;
    saidaGeral->addStretch();
    if (QWidget* salvar = barraSalvarConfiguracao()) saidaGeral->addWidget(salvar);
    saidaGeral->addWidget(criaBotao(QStringLiteral("BtnSaida"), QStringLiteral("Fechar"), QStringLiteral("Fechar o painel"),
                                    &TNotaFiscalEletronicaConsumidor::BtnSaidaClick));
    geral->addLayout(saidaGeral);
    PnGeral->hide();
    raiz->addWidget(PnGeral);

    // ---- the status bar -----------------------------------------------------------------------
    Status = new QStatusBar(this);
    Status->setObjectName(QStringLiteral("Status"));
    Status->setSizeGripEnabled(false);
    auto* fixo = new QLabel(QStringLiteral("Status"), Status);
    fixo->setFrameShape(QFrame::Panel);
    fixo->setFrameShadow(QFrame::Sunken);
    Status->addWidget(fixo);
    StatusTexto = new QLabel(Status);
    StatusTexto->setObjectName(QStringLiteral("StatusTexto"));
    Status->addWidget(StatusTexto, 1);
    raiz->addWidget(Status);
    resize(1180, 640);
    // Built after the panels above, so that it is stacked over them: it belongs to no layout and
    // lies on top of the list.
    montaPainelCancelamento();
}

void TNotaFiscalEletronicaConsumidor::montaPainelCancelamento() {
    // Floats over the list, outside the layout, like the other entry panels.
    PnCancelamento = new QFrame(this);
    PnCancelamento->setObjectName(QStringLiteral("PnCancelamento"));
    PnCancelamento->setFrameShape(QFrame::Box);
    PnCancelamento->setAutoFillBackground(true);
    PnCancelamento->setStyleSheet(QStringLiteral("QFrame#PnCancelamento { background-color: #F0F0F0; border: 2px solid #000080; }"
                                                 "QPlainTextEdit:focus { background-color: #FFFF80; }"));
    auto* l = new QVBoxLayout(PnCancelamento);
    LbCancelamento = new QLabel(QStringLiteral("  Motivo do Cancelamento"), PnCancelamento);
    LbCancelamento->setObjectName(QStringLiteral("LbCancelamento"));
    LbCancelamento->setStyleSheet(QStringLiteral("background-color: #000080; color: white; font-weight: bold; padding: 4px;"));
    l->addWidget(LbCancelamento);
    EdMotivoCancelamento = new QPlainTextEdit(PnCancelamento);
    EdMotivoCancelamento->setObjectName(QStringLiteral("EdMotivoCancelamento"));
    l->addWidget(EdMotivoCancelamento, 1);
    LbCaracteresCancelar = new QLabel(QStringLiteral("Caracteres digitados: 0 , mínimo de 15"), PnCancelamento);
    LbCaracteresCancelar->setObjectName(QStringLiteral("LbCaracteresCancelar"));
    // The counter is seen on the NF-e screen alone. It exists on both, so the handler below can
    // set its text without asking which screen it is on.
    LbCaracteresCancelar->setVisible(!nota_.nfce());
    l->addWidget(LbCaracteresCancelar);
    connect(EdMotivoCancelamento, &QPlainTextEdit::textChanged, this, [this] {
        LbCaracteresCancelar->setText(fiscal::ContadorMotivoInutilizacao(EdMotivoCancelamento->toPlainText()));
    });
    CkManterNota = new QRadioButton(QStringLiteral("Manter a venda para reemitir Nota Fiscal"), PnCancelamento);
    CkManterNota->setObjectName(QStringLiteral("CkManterNota"));
    CkApagarNota = new QRadioButton(QStringLiteral("Não manter a venda"), PnCancelamento);
    CkApagarNota->setObjectName(QStringLiteral("CkApagarNota"));
    // Both may be unchecked: the confirmation asks for the choice.
    grupoCancelamento = new QButtonGroup(PnCancelamento);
    grupoCancelamento->addButton(CkManterNota);
    grupoCancelamento->addButton(CkApagarNota);
    l->addWidget(CkManterNota);
    l->addWidget(CkApagarNota);
    auto* botoes = new QHBoxLayout;
    botoes->addStretch();
    botoes->addWidget(criaBotao(QStringLiteral("CancelamentoSiga"), QStringLiteral("Executar"), QStringLiteral("Executar"),
                                &TNotaFiscalEletronicaConsumidor::CancelamentoSigaClick));
    botoes->addWidget(criaBotao(QStringLiteral("CancelamentoSaida"), QStringLiteral("Saída"), QStringLiteral("Saída"),
                                &TNotaFiscalEletronicaConsumidor::CancelamentoSaidaClick));
    l->addLayout(botoes);
    PnCancelamento->resize(460, 260);
    PnCancelamento->hide();
}

QWidget* TNotaFiscalEletronicaConsumidor::painelCancelamento() const { return PnCancelamento; }

void TNotaFiscalEletronicaConsumidor::mostraPainelCancelamento() {
    EdMotivoCancelamento->clear();
    // An exclusive group does not let its checked button be unchecked. The rule is lifted while
    // both are cleared and then restored, so that the panel opens with no choice made and the user
    // has to take one.
    grupoCancelamento->setExclusive(false);
    CkManterNota->setChecked(false);
    CkApagarNota->setChecked(false);
    grupoCancelamento->setExclusive(true);
    MostraPainel(PnCancelamento, EdMotivoCancelamento, width(), height(), true);
}

void TNotaFiscalEletronicaConsumidor::btnCancNFClick() {
    // The record is reloaded and shown before the list and the panel open, so the user gives the
    // reason while looking at the movement's current data.
    nota_.RecarregarNotaFiscal();
    atualizaTela();
    nota_.AbreListaMovimento();
    mostraPainelCancelamento();
}

void TNotaFiscalEletronicaConsumidor::CancelarNotaMovimento() {
    // The list alone, sized to the screen, with the panel over it.
    PnGeral->hide();
    PnFiltro->hide();
    resize(PnEscolherNota->width(), PnEscolherNota->height() + 40);
    if (const QScreen* tela = screen()) move(tela->availableGeometry().center() - rect().center());
    PnTipo->setText(QStringLiteral("Cancelar"));
    mostraPainelCancelamento();
    // This text is also a mark: CancelamentoSaidaClick compares the label with the same literal to
    // know that the screen was opened just to cancel. The two literals have to stay identical. The
    // label is not set anywhere else here after its creation, so the normal way in keeps its first
    // text.
    LbCancelamento->setText(QStringLiteral("Cencelamento - Motivo"));
    confereEmpresaConfiguracao();
}

void TNotaFiscalEletronicaConsumidor::CancelamentoSigaClick() {
    FormProceda->MostrarAvisoProcesso(QString());
    const bool manter = CkManterNota->isChecked(), apagar = CkApagarNota->isChecked();
    const QString motivo = EdMotivoCancelamento->toPlainText();
    // When the choice or the reason is refused, the focus goes to the control concerned and the
    // panel stays open with what was typed. Nothing has been sent at that point.
    switch (fiscal::ConfereCancelamento(manter, apagar, motivo)) {
    case fiscal::FaltaCancelamento::Escolha: CkManterNota->setFocus(); return;
    case fiscal::FaltaCancelamento::Motivo: EdMotivoCancelamento->setFocus(); return;
    case fiscal::FaltaCancelamento::Nada: break;
    }
    PnCancelamento->hide();
    PnTipo->setText(QStringLiteral("Cancelar"));
    // The cancellation tells the user itself; the answer and the list are
    // shown below whatever it ended in.
    (void)fiscal::CancelarNfce(nota_, manter, apagar, motivo);
    // The answer is taken from the record, so this has to follow the cancellation.
    MostrarRespostaXml(nota_.r.MemoResp);
    atualizaTela();
}

void TNotaFiscalEletronicaConsumidor::CancelamentoSaidaClick() {
    PnCancelamento->hide();
    // A screen opened by CancelarNotaMovimento has no other business, so leaving the panel closes
    // it as well, also when the panel is left with Escape. Otherwise the panel alone goes away.
    if (LbCancelamento->text() == u"Cencelamento - Motivo") close();
}

// ---- entry ------------------------------------------------------------------------------------

bool TNotaFiscalEletronicaConsumidor::MostrarNotaFiscal(const fiscal::ArgumentosNota& argumentos) {
    // The false stands when executa refuses the call because another command is running. The
    // caller cannot tell this from a movement that was refused.
    bool r = false;
    executa([&] { r = nota_.MostrarNotaFiscal(argumentos); });
    atualizaTela();
    return r;
}

void TNotaFiscalEletronicaConsumidor::showEvent(QShowEvent* evento) {
    QWidget::showEvent(evento);
    // FormShow belongs to the first showing alone; hiding and showing the window again must not
    // reload the movement. The flag is set before the call, so a show event raised while it runs
    // does not start it anew.
    if (mostrada_) return;
    mostrada_ = true;
    executa([this] { FormShow(); });
}

void TNotaFiscalEletronicaConsumidor::FormShow() {
    // Tab 1 is the recipient's page, the second one montaTela adds.
    PgDados->setCurrentIndex(1);
    // The action is the fifteenth parameter. Blanks and letter case do not count: " venda" is
    // taken as "VENDA".
    const QString acao = parametros_.value(14).trimmed().toUpper();
    // The load below goes straight to nota_. This class's own MostrarNotaFiscal would pass through
    // executa, which showEvent already occupies, and come back false without loading anything.
    if (acao == u"VENDA" || acao == u"CANCELA") {
        // The company named by the caller, should its movement not load.
        empresaConfig_ = parametros_.value(1);
        // The empty text put in front shifts the parameters by one: parameter 0 becomes argument
        // 1, and the company at parameter 1 becomes argument 2. Thirteen parameters are passed on,
        // so the action at position 14 is not among them.
        fiscal::ArgumentosNota a = fiscal::ArgumentosNota::deLista(QStringList{QString()} + parametros_.mid(0, 13));
        a.mostrar = true;
        a.observacao.clear();
        // A loading that stopped told why; the screen opens on what was loaded.
        static_cast<void>(nota_.MostrarNotaFiscal(a));
    }
    // The movement's company, as the page shows and saves it: never the
    // workstation's when a movement of another one is loaded.
    leConfiguracao();
    // The parties allowed to download the XML that were typed on an earlier day.
    if (nota_.r.LboxCpjCnpjAutXml.isEmpty()) nota_.r.LboxCpjCnpjAutXml = nota_.config.autorizadosXml;
    // "Não preencher qtde em transporte": every showing empties the quantity, so the issue asks for it.
    // Logged when it fails; the quantity shown is then the last one, which the
    // user sees and may clear.
    if (!nota_.nfce() && nota_.config.naoPreencherQtdeTransportadora && FormProceda)
        (void)ExecutaSqlLocal(QStringLiteral("update ") + TabelaDadosNf + QStringLiteral(" set transqtde=null"), false);
    // Both lists follow what was loaded. Their handlers write the same positions back, so nothing
    // changes in nota_.
    cbFormaEmissao->setCurrentIndex(nota_.formaEmissao);
    cbAmbiente->setCurrentIndex(nota_.ambiente);
    mostraConfiguracao();
    configuracaoLida_ = true;
    // The calculated columns (and the movements' mark) are computed while the list is seen.
    if (nota_.Danfe.ativo()) nota_.Danfe.atualiza();
    // The cancellation panel opens after the movement and the settings are in place, and the
    // refresh that follows fills in the movement's data around it.
    if (acao == u"CANCELA") CancelarNotaMovimento();
    atualizaTela();
}

void TNotaFiscalEletronicaConsumidor::closeEvent(QCloseEvent* evento) {
    nota_.RestauraImpressora();
    // A closed screen is on its way out: errors are no longer its business.
    RemoveTratadorErro(tratadorErro_);
    nota_.Danfe.fecha();
    QWidget::closeEvent(evento);
}

void TNotaFiscalEletronicaConsumidor::keyPressEvent(QKeyEvent* evento) {
    if (evento->key() == Qt::Key_Escape) {
        // The innermost panel open takes the key: cancellation, then filter, then the general
        // panel. With none of them open the user is asked about leaving. The grid has its own
        // handling of Escape, set in montaTela.
        if (PnCancelamento->isVisible()) {
            CancelamentoSaidaClick();
            return;
        }
        if (PnFiltro->isVisible()) {
            FiltroSaidaClick();
            return;
        }
        if (PnGeral->isVisible()) {
            BtnSaidaClick();
            return;
        }
        executa([this] { SelecionarSaidaClick(); });
        return;
    }
    QWidget::keyPressEvent(evento);
}

void TNotaFiscalEletronicaConsumidor::executa(const std::function<void()>& acao) {
    // A web-service call keeps the screen painting its status texts; a
    // second command clicked meanwhile is not run inside the first.
    if (ocupada_) return;
    // A command that arrives while this is set is dropped, not queued. Code already running inside
    // a command therefore has to call the methods it needs directly, since a nested executa does
    // nothing.
    ocupada_ = true;
    // A command's progress window ends with the command.
    const TrabalhoComProgresso trabalho;
    // The flag is released by a destructor so that an exception cannot leave it set, which would
    // make the screen ignore its buttons from then on. Being declared after trabalho, it is
    // released before the progress window ends.
    struct Livre {
        bool& b;
        ~Livre() { b = false; }
    } livre{ocupada_};
    // The action given returns nothing, so the wrapper supplies the true that EntregaProtegida
    // takes as the result.
    EntregaProtegida([&] {
        acao();
        return true;
    });
}

// ---- screen record ----------------------------------------------------------------------------

void TNotaFiscalEletronicaConsumidor::atualizaTela() {
    // A movement of another company loaded since: its settings are the note's.
    confereEmpresaConfiguracao();
    const fiscal::RegistroNotaFiscal& r = nota_.r;
    // While this is set, the handlers of the observation memo and of CkConsumidorFinal return at
    // once. They react to changes made by code too, and would otherwise mark the record's own
    // values as typed by the user.
    atualizandoTela_ = true;
    // The map's value is a pointer to a member of the record, so one loop serves the boxes of all
    // the pages. A name without a box is passed over.
    for (auto it = camposRegistro_.begin(); it != camposRegistro_.end(); ++it)
        if (QLineEdit* e = campos_.value(it.key())) e->setText(r.*(it.value()));
    // The record is what the issue sends: the controls show it, never the reverse.
    if (CbIndPress && CbIndPress->currentText() != r.CbIndPress) CbIndPress->setCurrentText(r.CbIndPress);
    if (CkConsumidorFinal) CkConsumidorFinal->setChecked(r.CkConsumidorFinal);
    // The freight radio is found by the record's value: a "1" there looks for "rdTipoFrete1". When
    // no radio has that name, the choice shown stays as it is.
    if (auto* frete = findChild<QRadioButton*>(QStringLiteral("rdTipoFrete%1").arg(r.rdTipoFrete)))
        if (!frete->isChecked()) frete->setChecked(true);
    // A radio of an exclusive set is not unchecked by itself but by checking another one, hence
    // RdNotaNormal when the record says it is no return. Checking either also updates
    // nota_.r.RdDevolucao through the toggled handler, with the value it already has.
    if (RdDevolucao && RdDevolucao->isChecked() != r.RdDevolucao)
        (r.RdDevolucao ? RdDevolucao : RdNotaNormal)->setChecked(true);
    if (auto* autorizados = findChild<QListWidget*>(QStringLiteral("LboxCpjCnpjAutXml"))) {
        autorizados->clear();
        autorizados->addItems(r.LboxCpjCnpjAutXml);
    }
    MemoObservacao->setPlainText(r.MemoObservacao.join(u'\n'));
    // An issue may have changed the emission mode (the authority lost or back).
    if (cbFormaEmissao->currentIndex() != nota_.formaEmissao) cbFormaEmissao->setCurrentIndex(nota_.formaEmissao);
    atualizandoTela_ = false;
    MemoNfe->setPlainText(r.MemoNfe.join(u'\n'));
    MemoResp->setPlainText(r.MemoResp);
    NotaFiscalStatus->setText(r.NotaFiscalStatus);
    NotaFiscalEmpresa->setText(r.NotaFiscalEmpresa);
    // The record can switch the button off but not on: one that is already disabled, by the user's
    // rights for example, stays so whatever the record says.
    if (TImageGen* b = botao(QStringLiteral("btnCriarEnviar"))) b->setEnabled(r.btnCriarEnviar && b->isEnabled());
    atualizaPaginasDados();
    // Without a document number the line is empty. The four values are given to a single arg call,
    // which replaces all the markers in one pass, so a "%1" inside a client's name is not taken
    // for a marker.
    LbMovimento->setText(r.EdtNumeroDocumento.isEmpty()
                             ? QString()
                             : QStringLiteral("Movimento %1   Emissão %2   Cliente %3   Nota %4")
                                   .arg(r.EdtNumeroDocumento, r.EdtDataEmissao, r.EdtClienteFantasia, r.EdtNumeroNF));
}

void TNotaFiscalEletronicaConsumidor::aoListaAtualizada() {
    if (!DbgNFE) return;
    Consulta& d = nota_.Danfe;
    // The missing "DataVenda" shows that the open query has no calculated columns yet. Once they
    // are added the test fails, so later updates of the list skip this part.
    if (d.ativo() && !d.temCampo(u"DataVenda")) {
        // The calculated columns are computed as the rows are read.
        const QString sql = d.sql();
        // The query is closed before the columns are added and then opened again with the text
        // kept above, so the same rows come back with the three extra columns.
        d.fecha();
        d.adicionaCampoCalculado(QStringLiteral("DataVenda"), TipoCampo::Texto, 20);
        d.adicionaCampoCalculado(QStringLiteral("DataHoraEmissao"), TipoCampo::Texto, 20);
        d.adicionaCampoCalculado(QStringLiteral("Natureza"), TipoCampo::Texto, 10);
        // nota_.DanfeCalcFields runs only while the list panel is visible. Rows read before that
        // have no calculated values, which is why FormShow refreshes the query.
        d.setCalculaCampos([this](Consulta& c) {
            if (PnEscolherNota->isVisible()) nota_.DanfeCalcFields(c);
        });
        d.setSql(sql);
        d.abre();
    }
    // The grid is bound to the query once. The delegate comes after the binding, because its
    // column number is asked from the bound grid; binding on each update would add one more
    // delegate each time.
    if (DbgNFE->consulta() != &d) {
        DbgNFE->setConsulta(&d);
        DbgNFE->setItemDelegateForColumn(DbgNFE->colunaDoCampo(QStringLiteral("notafiscal")), new DelegadoNotaFiscal(DbgNFE, nota_.tela()));
    }
    // The widths are fitted anew at each update, so the 30 pixels added next do not pile up: a
    // number column fitted at 80 becomes 110, and 110 again the next time.
    DbgNFE->resizeColumnsToContents();
    // The number's cell starts 27 pixels in, after its status picture.
    if (const int c = DbgNFE->colunaDoCampo(QStringLiteral("notafiscal")); c >= 0) DbgNFE->setColumnWidth(c, DbgNFE->columnWidth(c) + 30);
    if (DbgNFE->cabecalho()) {
        DbgNFE->cabecalho()->defineCores(CorTitulo, Qt::white);
        DbgNFE->cabecalho()->defineDestaque(0, QColor(0x00, 0x80, 0x00), Qt::white);
    }
}

QString TNotaFiscalEletronicaConsumidor::textoStatus() const { return StatusTexto->text(); }

// ---- commands -----------------------------------------------------------------------------------

void TNotaFiscalEletronicaConsumidor::ACBrNFe1StatusChange(StatusComponente status) {
    switch (status) {
    case StatusComponente::Ocioso: StatusTexto->clear(); break;
    case StatusComponente::StatusServico: StatusTexto->setText(QStringLiteral("Verificando Status do serviço aguarde...")); break;
    case StatusComponente::Enviando: StatusTexto->setText(QStringLiteral("Enviando dados da NFe...")); break;
    case StatusComponente::Recebendo: StatusTexto->setText(QStringLiteral("Recebendo dados da NFe...")); break;
    case StatusComponente::Consultando: StatusTexto->setText(QStringLiteral("Consultando NFe...")); break;
    case StatusComponente::Cancelando: StatusTexto->setText(QStringLiteral("Enviando cancelamento de NFe...")); break;
    case StatusComponente::Inutilizando: StatusTexto->setText(QStringLiteral("Enviando pedido de Inutilização...")); break;
    case StatusComponente::ConsultandoRecibo: StatusTexto->setText(QStringLiteral("Consultando Recibo de Lote...")); break;
    // The text of the previous phase stays, as there is none for this one.
    case StatusComponente::Outro: break;
    }
    // The two phases that carry the invoice also open the progress window, unless the setting
    // "poyntativo" is on. When they happen inside a command, the object executa holds ends that
    // window with the command.
    if ((status == StatusComponente::Enviando || status == StatusComponente::Recebendo) &&
        !TemConfigLocal(QStringLiteral("poyntativo")))
        JanelaProgresso(QStringLiteral("Gerando NFCe..."), QStringLiteral("andamento"),
                        status == StatusComponente::Enviando ? QStringLiteral("Enviando dados Sefaz...")
                                                             : QStringLiteral("Recebendo dados sefaz..."),
                        1, 1);
    // Paints the text now; user input waits (no command re-enters: executa guards).
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void TNotaFiscalEletronicaConsumidor::btnStatusServClick() {
    Page->setCurrentWidget(MemoNfe);
    // The status is set by hand around the call and cleared afterwards, so the line does not stay
    // on the waiting text once the answer is in.
    ACBrNFe1StatusChange(StatusComponente::StatusServico);
    nota_.StatusServico();
    ACBrNFe1StatusChange(StatusComponente::Ocioso);
    MostrarRespostaXml(nota_.r.MemoResp);
}

void TNotaFiscalEletronicaConsumidor::btnConsultarClick() {
    ACBrNFe1StatusChange(StatusComponente::Consultando);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The destructor puts the normal cursor back on any way out of the method, an exception
    // included.
    struct Cursor {
        ~Cursor() { QApplication::restoreOverrideCursor(); }
    } cursor;
    // The result tells whether the answer was recorded. The answer itself is shown either way, and
    // the user is warned when it has to be asked for again.
    const bool gravou = nota_.Consultar(true);
    MostrarRespostaXml(nota_.r.MemoResp);
    if (!gravou)
        MostraMensagem(
            UsuarioLogado + QStringLiteral(", a resposta da consulta não foi gravada, consulte novamente !!!"),
            {.titulo = QStringLiteral("Atenção"), .corTexto = CorVermelha});
    atualizaTela();
}

void TNotaFiscalEletronicaConsumidor::btnImprimirClick() { nota_.Imprimir(); }

void TNotaFiscalEletronicaConsumidor::DanfExportarClick() { nota_.ExportarXml(); }

void TNotaFiscalEletronicaConsumidor::ImExcluirClick() { nota_.ExcluirDanfe(); }

void TNotaFiscalEletronicaConsumidor::FiltroSigaClick() {
    fiscal::FiltroDanfe f;
    f.status = NotaFiscalStatus->text();
    f.empresa = NotaFiscalEmpresa->text();
    f.numero = NotaFiscalNumero->text();
    f.cliente = NotaFiscalCliente->text();
    // An untouched box returns "// :"; without slashes, colon and blanks nothing is left, so an
    // empty text goes on and that side of the period counts as not given. A box filled in part,
    // such as "12//" with its time open, is passed on as it stands.
    auto periodo = [](QLineEdit* e) { return e->text().remove(u'/').remove(u':').trimmed().isEmpty() ? QString() : e->text(); };
    f.inicio = periodo(EmissaoInicio);
    f.fim = periodo(EmissaoFim);
    // When the filter is refused, the panel stays open with its boxes as typed. After a success
    // "DanfFiltroOn" takes the place of "DanfFiltroOff"; both open this panel again, and the one
    // visible tells whether the list is filtered.
    if (!nota_.FiltroSiga(f)) return;
    botao(QStringLiteral("DanfFiltroOn"))->show();
    botao(QStringLiteral("DanfFiltroOff"))->hide();
    PnFiltro->hide();
    DbgNFE->setFocus();
}

void TNotaFiscalEletronicaConsumidor::DanfFiltroOffClick() {
    PnFiltro->show();
    NotaFiscalStatus->setFocus();
}

void TNotaFiscalEletronicaConsumidor::LbEmissaoInicioClick() { abreCalendarioAoLado(LbEmissaoInicio, EmissaoInicio); }

void TNotaFiscalEletronicaConsumidor::LbEmissaoFimClick() { abreCalendarioAoLado(LbEmissaoFim, EmissaoFim); }

void TNotaFiscalEletronicaConsumidor::abreCalendarioAoLado(QLabel* rotulo, QLineEdit* edit) {
    // Just right of the label, at its top: the field stays readable below.
    const QPoint p = rotulo->mapToGlobal(QPoint(rotulo->width(), 0));
    // The vertical position is passed before the horizontal one.
    AbreCalendario(edit, nullptr, p.y(), p.x());
}

bool TNotaFiscalEletronicaConsumidor::eventFilter(QObject* objeto, QEvent* evento) {
    // Both labels come here through the filter installed in montaTela. The press is consumed, and
    // the calendar opens inside executa like any button's command.
    if (evento->type() == QEvent::MouseButtonPress && (objeto == LbEmissaoInicio || objeto == LbEmissaoFim)) {
        executa([this, objeto] { objeto == LbEmissaoInicio ? LbEmissaoInicioClick() : LbEmissaoFimClick(); });
        return true;
    }
    return QWidget::eventFilter(objeto, evento);
}

void TNotaFiscalEletronicaConsumidor::FiltroSaidaClick() {
    PnFiltro->hide();
    DbgNFE->setFocus();
}

void TNotaFiscalEletronicaConsumidor::BtnConfigurarClick() {
    // Callers that want another data tab select it after this method, because it puts the pages on
    // the first one.
    Page->setCurrentWidget(PgDados);
    PgDados->setCurrentIndex(0);
    PnGeral->show();
}

void TNotaFiscalEletronicaConsumidor::BtnSaidaClick() {
    PnGeral->hide();
    DbgNFE->setFocus();
}

void TNotaFiscalEletronicaConsumidor::ImSigaReferenciadasClick() {
    BtnSaidaClick();
    // Any answer other than "SIM" ends here, with the panel already closed and nothing issued.
    if (Mensagem(UsuarioLogado + QStringLiteral(", deseja gerar a nota fiscal ao fechar a tela de configuração?"),
                 QStringLiteral("Responda-me"), QStringLiteral("?")) != u"SIM")
        return;
    // The action is called directly: a click on its button would be dropped by executa if this
    // method itself runs as a command.
    if (const auto emitir = acoes.value(QStringLiteral("btnCriarEnviar"))) emitir();
}

void TNotaFiscalEletronicaConsumidor::SelecionarSaidaClick() {
    if (Pergunta(UsuarioLogado + QStringLiteral(", deseja sair da nota fiscal eletrônica ?"))) close();
}

void TNotaFiscalEletronicaConsumidor::RdgTpEmissaoClick() {
    TImageGen* emitir = botao(QStringLiteral("btnCriarEnviar"));
    fiscal::RegistroNotaFiscal& r = nota_.r;
    // The kind is 1 for complementary, 2 for the correction letter and 0 for the rest.
    // "Devolução/Retorno" also gives 0, as it is a normal issue with its own flag, RdDevolucao, in
    // the record.
    r.RdgTpEmissao = RdNotaComplementar->isChecked() ? 1 : RdNotaCartaDeCorrecao->isChecked() ? 2 : 0;
    auto* complementar = PgDados->findChild<QWidget*>(QStringLiteral("TbComplementar"));
    auto* carta = PgDados->findChild<QWidget*>(QStringLiteral("TbCartaDeCorrecao"));
    // Both branches set the button and the tab, so the method can be repeated and undoes the
    // previous kind: going from 1 back to 0 shows the issue button again and hides the
    // complementary values.
    if (r.RdgTpEmissao == 1) {
        // The complementary note is sent from the list's choose button.
        emitir->hide();
        if (complementar) {
            PgDados->setTabVisible(PgDados->indexOf(complementar), true);
            PgDados->setCurrentWidget(complementar);
        }
    } else {
        emitir->show();
        if (complementar) PgDados->setTabVisible(PgDados->indexOf(complementar), false);
    }
    if (carta && r.RdgTpEmissao == 2) PgDados->setCurrentWidget(carta);
}

void TNotaFiscalEletronicaConsumidor::ImCartaDeCorrecaoClick() {
    BtnConfigurarClick();
    // The kinds in their order, so that the letter stays selected.
    for (QRadioButton* r : {RdNotaNormal, RdNotaComplementar, RdNotaCartaDeCorrecao}) r->setChecked(true);
    // The radios' own signals are not enough here. When this method runs as a command, executa is
    // occupied and drops their call, so the kind would stay at its old value.
    RdgTpEmissaoClick();
    if (auto* texto = findChild<QPlainTextEdit*>(QStringLiteral("MemoCartaDeCorrecao"))) texto->setFocus();
}

void TNotaFiscalEletronicaConsumidor::ImNotaComplementarClick() {
    BtnConfigurarClick();
    // Going through the normal kind first makes the last check a real change. The call below then
    // sets the kind, for the same reason as in ImCartaDeCorrecaoClick.
    for (QRadioButton* r : {RdNotaNormal, RdNotaComplementar}) r->setChecked(true);
    RdgTpEmissaoClick();
}

void TNotaFiscalEletronicaConsumidor::ImComplementarClick() {
    // The complementary kind has to be chosen beforehand. Otherwise the user is told so and taken
    // to the second page of the settings, and neither the purpose nor the reference is touched.
    if (!RdNotaComplementar->isChecked()) {
        MostraMensagem(UsuarioLogado + QStringLiteral(", o modo de emissão está definido para normal, verifique na aba de "
                                                      "configuração o tipo de envio desejado "),
                       {.titulo = QStringLiteral("Atenção"), .corTexto = 255});
        AbreConfiguracao();
        if (auto* paginas = findChild<QTabWidget*>(QStringLiteral("PgConfiguracao"))) paginas->setCurrentIndex(1);
        return;
    }
    // The label carries the purpose of the choice: DanfEnviarComplementarClick reads its text, and
    // the action registered in the constructor has the same text as its key.
    PnTipo->setText(QStringLiteral("Ajuste/Complementar"));
    // The note completed: the list's selected record.
    const QString danfe = nota_.Danfe.ativo() && !nota_.Danfe.vazio()
                              ? nota_.Danfe.campoSeExiste(u"danfe").comoTexto().trimmed()
                              : QString();
    // The key is reduced to digits as in the constructor's action. With an empty or closed list
    // the text is empty, and so is the reference kept in the record.
    QString digitos;
    for (const QChar c : danfe.left(44))
        if (c.isDigit()) digitos += c;
    nota_.r.chaveComplementada = digitos;
    PnGeral->hide();
    // The choose button works for one choice: it is switched on here and
    // DanfEnviarComplementarClick switches it off again.
    botao(QStringLiteral("DanfEnviarComplementar"))->setEnabled(true);
    DbgNFE->setFocus();
}

// Lets another part of the program ask for a choice from the list: the purpose given is what the
// choose button will pass on when pressed.
void TNotaFiscalEletronicaConsumidor::DefinePropositoLista(const QString& proposito) {
    PnTipo->setText(proposito);
    botao(QStringLiteral("DanfEnviarComplementar"))->setEnabled(true);
}

void TNotaFiscalEletronicaConsumidor::DanfEnviarComplementarClick() {
    // The purpose is read from the label, so ImComplementarClick or DefinePropositoLista has to
    // have set it before.
    nota_.EscolherDocumento(PnTipo->text());
    if (!nota_.r.MemoResp.isEmpty()) {
        MemoResp->setPlainText(nota_.r.MemoResp);
        MostrarRespostaXml(nota_.r.MemoResp);
    }
    // After the choice the screen goes back to a normal issue. RdgTpEmissaoClick is called by hand
    // because this runs as a command and the radio's own call is dropped; it brings the issue
    // button back.
    RdNotaNormal->setChecked(true);
    RdgTpEmissaoClick();
    botao(QStringLiteral("DanfEnviarComplementar"))->setEnabled(false);
}

void TNotaFiscalEletronicaConsumidor::MostrarRespostaXml(const QString& texto) {
    XmlResposta->setPlainText(XmlIndentado(texto));
}

void TNotaFiscalEletronicaConsumidor::imprimeDanfe(const nfe::Documento& d, const fiscal::NotaComponente& n,
                                                   const QString& protocolo) {
    // The two kinds part here. For either one, a path in destinoPdf sends the document to that
    // file and neither prints nor previews it.
    if (!nota_.nfce()) {
        // The NF-e prints on A4.
        DadosDanfeNfe a4;
        a4.documento = d;
        a4.chave = n.lida.chave;
        // A protocol given by the caller takes precedence; the one stored in the component is used
        // when none is given. The date of receipt comes from the component in both cases.
        a4.nProt = protocolo.isEmpty() ? n.protocolo.nProt : protocolo;
        a4.dhRecbto = n.protocolo.dhRecbto;
        // A value of 1 in the setting turns the page to landscape; any other value keeps it
        // upright.
        a4.paisagem = nota_.config.danfe == 1;
        if (!destinoPdf.isEmpty())
            GravaDanfeNfePdf(a4, destinoPdf);
        else
            VisualizaDanfeNfe(a4, this);
        return;
    }
    DadosDanfeNfce dados;
    dados.documento = d;
    dados.chave = n.lida.chave;
    dados.qrCode = d.qrCode;
    dados.urlConsulta = d.urlChave;
    dados.nProt = protocolo.isEmpty() ? n.protocolo.nProt : protocolo;
    dados.dhRecbto = n.protocolo.dhRecbto;
    // Type 9 is the NFC-e's offline contingency. The result also decides, in the next line,
    // whether the items are listed, so it has to be set first.
    dados.contingencia = d.ide.tpEmis == 9;
    dados.exibirItens = ExibeItensNfce(dados.contingencia);
    dados.larguraPagina = nota_.config.larguraPagina;
    dados.margemEsquerda = nota_.config.margemEsquerda;
    dados.margemDireita = nota_.config.margemDireita;
    dados.casasQtde = nota_.config.casasQtdeDanfe;
    dados.casasVenda = nota_.config.casasVendaDanfe;
    if (!destinoPdf.isEmpty()) {
        GravaDanfeNfcePdf(dados, destinoPdf);
        return;
    }
    // A preview skips the printer. Otherwise the printer is tried first, and the method ends there
    // when it succeeds; when it fails, the preview below opens instead.
    if (!nota_.previaImpressao) {
        if (ImprimeDanfeNfce(dados, nota_.impressoraDanfe)) return;
        // A failed print never stops the issue: logged, and the preview
        // still lets the user print it.
        RegistraLog(QStringLiteral("NFC"), QStringLiteral("erro ao imprimir NFCE: impressora ") + nota_.impressoraDanfe);
    }
    VisualizaDanfeNfce(dados, this);
}

// ---- the NF-e's operation -------------------------------------------------------------------------

void TNotaFiscalEletronicaConsumidor::montaOperacaoNfe() {
    // The page is found by the object name given in montaTela, and its form layout receives the
    // rows added here.
    auto* operacao = PgDados->findChild<QWidget*>(QStringLiteral("TbOperacao"));
    auto* f = operacao ? qobject_cast<QFormLayout*>(operacao->layout()) : nullptr;
    // The recipient's page: the one of its CNPJ.
    QLineEdit* cnpj = campos_.value(QStringLiteral("EdtClienteCnpj"));
    QWidget* destinatario = cnpj ? cnpj->parentWidget() : nullptr;
    auto* fd = destinatario ? qobject_cast<QFormLayout*>(destinatario->layout()) : nullptr;
    // Returning here leaves CkConsumidorFinal null, as it is on the NFC-e screen, which does not
    // call this method. atualizaTela tests the pointer for that reason.
    if (!f || !fd) return;
    // What the loading filled from the registers, corrected here, is what the
    // note sends; a reload of the same movement keeps it.
    CkConsumidorFinal = new QCheckBox(QStringLiteral("Consumidor Final (IndFinal=1)"), operacao);
    CkConsumidorFinal->setObjectName(QStringLiteral("CkConsumidorFinal"));
    connect(CkConsumidorFinal, &QCheckBox::toggled, this, [this](bool marcado) {
        if (atualizandoTela_) return;
        nota_.r.CkConsumidorFinal = marcado;
        nota_.r.digitados.insert(QStringLiteral("CkConsumidorFinal"));
    });
    f->addRow(QString(), CkConsumidorFinal);
    for (const fiscal::CampoRegistroNota& c : fiscal::CamposOperacaoNfe()) {
        const QString campo = QString::fromLatin1(c.nome);
        // The state registration belongs with the recipient's documents and goes to that page; the
        // other fields go to the operation page.
        const bool doDestinatario = campo == u"EdtClienteInscricao";
        QLineEdit* e = Edit(doDestinatario ? destinatario : operacao, campo);
        if (campo == u"EdtDataSaida") {
            e->setInputMask(QStringLiteral("99/99/9999"));
        } else if (campo == u"EdtHoraSaida") {
            e->setInputMask(QStringLiteral("99:99:99"));
        } else if (campo == u"EdtDestIdDest") {
            // Blank: the destination follows the recipient's state.
            e->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[1-3]?")), e));
            e->setMaxLength(1);
            e->setToolTip(QStringLiteral("Identificador de local de destino da operação. 1=Operação interna; 2=Operação "
                                         "interestadual; 3=Operação com exterior. Em branco: pela UF do destinatário"));
        }
        // The same two maps as the other pages use, so atualizaTela fills these boxes without
        // knowing on which page they stand.
        campos_.insert(campo, e);
        camposRegistro_.insert(campo, c.membro);
        // A masked box cleared by the user still returns its separators, "//" for the date or "::"
        // for the time. Without a digit an empty text is stored; "12//" has digits and is stored
        // as typed. The mark in digitados is set in both cases, so clearing a field also counts as
        // a correction.
        connect(e, &QLineEdit::textEdited, this, [this, campo, m = c.membro, e] {
            // A mask left without digits is a cleared field.
            const QString t = e->inputMask().isEmpty() || e->text().contains(QRegularExpression(QStringLiteral("\\d")))
                                  ? e->text()
                                  : QString();
            nota_.r.*m = t;
            nota_.r.digitados.insert(campo);
        });
        // The widget given as parent above has to match the layout used here, which is why both
        // depend on the same flag.
        if (!doDestinatario) {
            f->addRow(QString::fromUtf8(c.rotulo), e);
            continue;
        }
        // Beside the recipient's documents.
        int linha = -1;
        QFormLayout::ItemRole papel;
        // The position of the CPF box decides the row: with the CPF in row 2 the new box goes into
        // row 3. If there is no CPF box, linha stays -1 and the box is added at the end.
        if (QLineEdit* cpf = campos_.value(QStringLiteral("EdtClienteCpf"))) fd->getWidgetPosition(cpf, &linha, &papel);
        fd->insertRow(linha < 0 ? fd->rowCount() : linha + 1, QString::fromUtf8(c.rotulo), e);
    }
}

// ---- registry -------------------------------------------------------------------------------------

TNotaFiscalEletronica::TNotaFiscalEletronica(QWidget* pai)
    : TNotaFiscalEletronicaConsumidor(fiscal::TelaFiscal::Nfe, pai) {}

// Both class names get the same entry points. The handlers cast to the NFC-e class, which is the
// base of the NF-e one, so one set of handlers serves both screens.
void RegistraTelasFiscal() {
    for (const QString& classe : {QStringLiteral("TNotaFiscalEletronicaConsumidor"), QStringLiteral("TNotaFiscalEletronica")}) {
        // The class name decides here which object is made; the kind of invoice then follows from
        // the constructor used.
        if (classe == u"TNotaFiscalEletronica")
            RegistraFormulario(classe, [] { return new TNotaFiscalEletronica; });
        else
            RegistraFormulario(classe, [] { return new TNotaFiscalEletronicaConsumidor; });
        RegistraEntrada(classe, QStringLiteral("MostrarNotaFiscal"), [](QWidget* f, const PedidoEntrada& pedido) {
            auto* tela = qobject_cast<TNotaFiscalEletronicaConsumidor*>(f);
            if (!tela) return;
            const fiscal::ArgumentosNota argumentos = fiscal::ArgumentosNota::deLista(pedido.argumentos);
            // Read at the start because the offer to open the settings further down is made for
            // the NFC-e alone.
            const bool nfce = tela->nota().nfce();
            // A caller that has just shown the movement's readiness list (the
            // sale's button) hands that list in `resposta`: the company's
            // missing fields are then not listed a second time.
            const bool listaJaMostrada = pedido.resposta && pedido.resposta->typeId() == QMetaType::QString &&
                                         !pedido.resposta->toString().trimmed().isEmpty();
            // The screen may already be visible when this returns, since nota_ can show it through
            // the mostrarModal hook. That is why isVisible is tested below before deleting or
            // showing it.
            const bool ok = tela->MostrarNotaFiscal(argumentos);
            // The answer goes into the same variable that brought the caller's list in.
            // listaJaMostrada has to be worked out before this line, which overwrites the list.
            if (pedido.resposta) *pedido.resposta = ok;
            if (!ok) {
                // A refused movement leaves no hidden screen behind.
                if (!tela->isVisible()) tela->deleteLater();
                // What refused it may be a workstation never set up: the road
                // to the settings page, where the missing data can be given.
                QString faltas = nfce ? fiscal::PendenciasConfiguracaoNfce(argumentos.empresa) : QString();
                // The company's fields are taken out when the caller has just listed them. If
                // nothing else is pending the text becomes empty, and the question is not asked.
                if (listaJaMostrada) faltas = fiscal::SemCamposDaEmpresa(faltas);
                if (!faltas.isEmpty() &&
                    Pergunta(UsuarioLogado + QStringLiteral(", a NFC-e ainda não está configurada neste computador:\n") +
                             faltas + QStringLiteral("\nDeseja abrir a configuração da NFC-e agora?")))
                    AbreEntrada(QStringLiteral("TNotaFiscalEletronicaConsumidor"), QStringLiteral("Configurar"),
                                {argumentos.empresa}, pedido.modal);
                return;
            }
            // A modal request still hidden after a successful load is shown here; a screen that is
            // already up is not shown twice, and a request that is not modal is not shown from
            // this place.
            if (pedido.modal && !tela->isVisible()) ExibeFormulario(tela, true, pedido.estado);
        });
        // The screen on its settings page for a company (the first argument).
        RegistraEntrada(classe, QStringLiteral("Configurar"), [](QWidget* f, const PedidoEntrada& pedido) {
            auto* tela = qobject_cast<TNotaFiscalEletronicaConsumidor*>(f);
            if (!tela) return;
            // value(0) gives an empty text when the caller named no company. The settings page is
            // prepared before the screen is shown.
            tela->AbreConfiguracao(pedido.argumentos.value(0));
            ExibeFormulario(tela, pedido.modal, pedido.estado);
        });
        // The program started by another one on a movement: the fifteen
        // parameters it was given, read by the showing ("VENDA" loads the
        // movement, "CANCELA" also opens its cancellation).
        RegistraEntrada(classe, QStringLiteral("LinhaDeComando"), [](QWidget* f, const PedidoEntrada& pedido) {
            auto* tela = qobject_cast<TNotaFiscalEletronicaConsumidor*>(f);
            if (!tela) return;
            // The parameters have to be in place before the showing, because FormShow reads them
            // once, at the first show event. They replace those the constructor took from the
            // command line.
            tela->DefineParametros(pedido.argumentos);
            ExibeFormulario(tela, pedido.modal, pedido.estado);
        });
        RegistraEntrada(classe, QStringLiteral("Show"), [](QWidget* f, const PedidoEntrada& pedido) {
            ExibeFormulario(f, pedido.modal, pedido.estado);
        });
    }
}
