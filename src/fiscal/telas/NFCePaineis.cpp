/*
 * Adds to the note screen a panel that sends contingency notes, a panel that voids a range of
 * numbers, two pages on the data tabs and an e-mail action. MontaPaineisPosEmissaoNfce builds them
 * in one pass and registers in tela.acoes the handlers that prepare and show the hidden panels.
 * The handlers work on the note held by the screen, tela.nota(), and leave the fiscal work to the
 * fiscal namespace, passing widget texts in and showing results. They capture tela by reference,
 * so the screen must outlive them.
 */
#include "fiscal/telas/NFCePaineis.h"

#include "common/telas/Calendario.h"
#include "core/Globais.h"
#include "core/Mensagem.h"
#include "core/Proceda.h"
#include "core/Sql.h"
#include "platform/db/Consulta.h"
#include "fiscal/CartaCorrecaoNfe.h"
#include "fiscal/ConfiguracaoFiscal.h"
#include "fiscal/ContingenciaNfce.h"
#include "fiscal/EmailXmlNfce.h"
#include "fiscal/InutilizacaoNfce.h"
#include "fiscal/telas/NFCe.h"
#include "movement/CamposConsulta.h"

#include <QCheckBox>
#include <QColor>
#include <QComboBox>
#include <QCoreApplication>
#include <QDate>
#include <QFormLayout>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// Makes a hidden frame that floats over the screen as its child, with the title already in a
// QVBoxLayout. The callers cast p->layout() to that type to add their own widgets, so a change of
// layout class here must be made there too.
QFrame* Painel(TNotaFiscalEletronicaConsumidor& tela, const QString& nome, const QString& titulo) {
    auto* p = new QFrame(&tela);
    p->setObjectName(nome);
    p->setFrameShape(QFrame::Box);
    p->setLineWidth(2);
    p->setAutoFillBackground(true);
    // The selector names this one frame: without the #name part, the border and background would
    // also reach the frames inside it, labels included, since QLabel derives from QFrame.
    p->setStyleSheet(QStringLiteral("QFrame#%1 { background: #F0F4FA; border: 2px solid #2F4F7F; }").arg(nome));
    auto* l = new QVBoxLayout(p);
    auto* t = new QLabel(titulo, p);
    t->setStyleSheet(QStringLiteral("font-weight: bold; font-size: 12pt; color: #000080; border: none;"));
    l->addWidget(t);
    p->hide();
    return p;
}

void MostraCentrado(TNotaFiscalEletronicaConsumidor& tela, QWidget* p) {
    // The size has to be settled first, since the position is worked out from it. On a screen of
    // 1000 x 700, a panel of 600 x 400 goes to x = 200 and y = 100, centred across and a third of
    // the free height down.
    p->adjustSize();
    p->move((tela.width() - p->width()) / 2, (tela.height() - p->height()) / 3);
    p->show();
    p->raise();
}

QPushButton* Botao(QWidget* pai, const QString& nome, const QString& texto, const QString& dica = QString()) {
    auto* b = new QPushButton(texto, pai);
    b->setObjectName(nome);
    if (!dica.isEmpty()) b->setToolTip(dica);
    return b;
}

// ---- contingency ----------------------------------------------------------------------------

void MontaContingencia(TNotaFiscalEletronicaConsumidor& tela) {
    QFrame* p = Painel(tela, QStringLiteral("PnContingencia"), QStringLiteral("Enviar Contigência"));
    // Painel gives every panel a QVBoxLayout, which is what makes this static cast valid.
    auto* l = static_cast<QVBoxLayout*>(p->layout());
    auto* focada = new QRadioButton(QStringLiteral("Enviar contingência focada"), p);
    focada->setObjectName(QStringLiteral("CkEnviarContingenciaFocada"));
    auto* remontar = new QRadioButton(QStringLiteral("Tentar remontar o XML pelo movimento"), p);
    remontar->setObjectName(QStringLiteral("CkRemontarXmlPeloMovimento"));
    remontar->setToolTip(QStringLiteral("Tentar remontar o XML pelo movimento das notas em contingência. Somente para as notas "
                                        "que perderam o seu XML emitidos em contingência"));
    auto* periodo = new QRadioButton(QStringLiteral("Enviar por período"), p);
    periodo->setObjectName(QStringLiteral("CkEnviarContingenciaPeriodo"));
    for (QRadioButton* r : {focada, remontar, periodo}) l->addWidget(r);

    auto* dia = new QWidget(p);
    auto* g = new QGridLayout(dia);
    g->setContentsMargins(0, 0, 0, 0);
    auto* lbData = new QPushButton(QStringLiteral("Data"), dia);
    lbData->setObjectName(QStringLiteral("LbDataEnvContingencia"));
    lbData->setFlat(true);
    lbData->setToolTip(QStringLiteral("Abrir o calendário"));
    auto* data = new QLineEdit(dia);
    data->setObjectName(QStringLiteral("MkEdtEvioContingencia"));
    // The mask keeps the slashes in the text even when no digit is typed, so a blank field reads
    // "//" and not an empty string; the send handler then parses it into an invalid QDate.
    data->setInputMask(QStringLiteral("99/99/9999;_"));
    auto* empresa = new QComboBox(dia);
    empresa->setObjectName(QStringLiteral("CbEmpresaContingencia"));
    empresa->setMinimumWidth(220);
    auto* sincrono = new QCheckBox(QStringLiteral("Continuar loop quando a sefaz não autorizar registro"), dia);
    sincrono->setObjectName(QStringLiteral("CkSicrono"));
    g->addWidget(lbData, 0, 0);
    g->addWidget(data, 0, 1);
    g->addWidget(new QLabel(QStringLiteral("Empresa"), dia), 1, 0);
    g->addWidget(empresa, 1, 1);
    g->addWidget(sincrono, 2, 0, 1, 2);
    l->addWidget(dia);
    auto* gauge = new QProgressBar(p);
    gauge->setObjectName(QStringLiteral("EnvioContStatus"));
    gauge->hide();
    l->addWidget(gauge);
    auto* aviso = new QLabel(p);
    aviso->setObjectName(QStringLiteral("AvisoContingencia"));
    aviso->hide();
    l->addWidget(aviso);
    // What became of each note tried: sent, refused or still pending.
    auto* contaEnvio = new QPlainTextEdit(p);
    contaEnvio->setObjectName(QStringLiteral("MemoContaEnvio"));
    contaEnvio->setReadOnly(true);
    contaEnvio->setMinimumWidth(560);
    contaEnvio->setFixedHeight(150);
    contaEnvio->setToolTip(QStringLiteral("O que aconteceu com cada nota neste envio"));
    contaEnvio->hide();
    l->addWidget(contaEnvio);
    auto* botoes = new QHBoxLayout;
    auto* enviar = Botao(p, QStringLiteral("ImgEnviarContigencia"), QStringLiteral("Enviar"));
    auto* parar = Botao(p, QStringLiteral("ImCancelarEnvioLote"), QStringLiteral("Parar"), QStringLiteral("Parar processo após ser iniciado"));
    auto* sair = Botao(p, QStringLiteral("ImgSairContingencia"), QStringLiteral("Sair"), QStringLiteral("Saída"));
    botoes->addStretch();
    for (QPushButton* b : {enviar, parar, sair}) botoes->addWidget(b);
    l->addLayout(botoes);

    // One sender serves the panel for its whole life, and the handlers below share it through a
    // raw pointer. It is deleted when the panel is destroyed, so nothing may keep the pointer
    // longer than that.
    auto* envio = new fiscal::EnvioContingenciaNfce(tela.nota());
    QObject::connect(p, &QObject::destroyed, [envio] { delete envio; });
    // Lets waiting clicks through before each note; this is how a click on Parar reaches
    // envio->Para() during a run. Other clicks get through as well, so handlers must expect to be
    // called in the middle of a run.
    envio->antesDeCadaNota = [] { QCoreApplication::processEvents(); };
    envio->progresso = [gauge](int atual, int total) {
        // A negative position is the signal to hide the bar.
        if (atual < 0) {
            gauge->hide();
            return;
        }
        // A QProgressBar whose minimum and maximum are both 0 shows a busy animation, so a total
        // of 0 is raised to 1.
        gauge->setMaximum(qMax(1, total));
        gauge->setValue(atual);
        gauge->show();
    };
    envio->aviso = [aviso](const QString& texto) {
        aviso->setText(texto);
        aviso->setVisible(!texto.isEmpty());
        // Painted at once: the run keeps the screen busy (the stop button is
        // heard between notes only).
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    };
    envio->aoAnotar = [contaEnvio, p](const QList<fiscal::ResultadoEnvio>& resultados) {
        // The whole account is written again from the results received, so nothing is appended
        // twice. The panel is resized only when the box first appears.
        contaEnvio->setPlainText(fiscal::TextoContaEnvio(resultados));
        if (!contaEnvio->isVisible()) {
            contaEnvio->show();
            p->adjustSize();
        }
    };
    // The date and company rows go away for the focused sending and stay for the other two
    // choices. The panel is then fitted again, as a floating frame does not follow its contents by
    // itself.
    const auto mostraDia = [=] { dia->setVisible(!focada->isChecked()); p->adjustSize(); };
    for (QRadioButton* r : {focada, remontar, periodo}) QObject::connect(r, &QRadioButton::toggled, p, mostraDia);
    QObject::connect(lbData, &QPushButton::clicked, p, [lbData, data] {
        // The calendar is placed from the button's top right corner in global coordinates; the
        // call takes y before x.
        const QPoint pos = lbData->mapToGlobal(QPoint(lbData->width(), 0));
        AbreCalendario(data, nullptr, pos.y(), pos.x());
    });
    // The stop button answers while a run keeps the screen busy.
    QObject::connect(parar, &QPushButton::clicked, p, [envio] { envio->Para(); });
    QObject::connect(sair, &QPushButton::clicked, p, [p] { p->hide(); });
    QObject::connect(enviar, &QPushButton::clicked, p, [=, &tela] {
        // A click on Enviar can arrive while a run is handling events, and this stops it from
        // starting a second run inside the first.
        if (envio->EnviandoLote) return;
        // The period mode is the fallback: it applies when neither of the other two buttons is
        // checked.
        const fiscal::ModoContingencia modo = focada->isChecked()    ? fiscal::ModoContingencia::Focada
                                              : remontar->isChecked() ? fiscal::ModoContingencia::Remontar
                                                                      : fiscal::ModoContingencia::Periodo;
        // The inner lambda captures by reference, modo included, which is a local of this handler,
        // so it has to finish before the handler returns.
        tela.executa([&] {
            // The run tells the user itself: the unsent notes are listed at its end.
            (void)envio->Executa(modo, empresa->currentText(),
                                 QDate::fromString(data->text(), QStringLiteral("dd/MM/yyyy")), sincrono->isChecked(),
                                 tela.nota().ambiente);
        });
        tela.atualizaTela();
    });
    // Opens the panel with fresh values each time: companies read again, the current date, and the
    // focused mode.
    tela.acoes.insert(QStringLiteral("DanfEnviaContingencia"), [=, &tela] {
        empresa->clear();
        Consulta q(&FormProceda->ZelvarRede);
        if (AbreSql(q, FormProceda->ZelvarRede, QStringLiteral("select descricao from empresa order by descricao")) && q.ativo())
            for (q.primeiro(); !q.eof(); q.proximo()) empresa->addItem(campos::T(q, u"descricao"));
        // The combo is not editable, so this only selects an existing entry: a name absent from
        // the list leaves the first company selected, and an empty list leaves no text.
        empresa->setCurrentText(tela.nota().r.EdtEmpresa);
        // A new sending starts without the account of the last one.
        contaEnvio->clear();
        contaEnvio->hide();
        // DataAtual is read after this call; keep the two in this order.
        DataServidor();
        data->setText(DataAtual);
        focada->setChecked(true);
        // Called directly because setChecked emits toggled only on a change: if the focused mode
        // was already checked, the line above runs no handler.
        mostraDia();
        MostraCentrado(tela, p);
        focada->setFocus();
    });
}

// ---- voiding -----------------------------------------------------------------------------------

void MontaInutilizacao(TNotaFiscalEletronicaConsumidor& tela) {
    QFrame* p = Painel(tela, QStringLiteral("PnInutiliza"), QStringLiteral("    Inutilizar Nota Fiscal"));
    auto* l = static_cast<QVBoxLayout*>(p->layout());
    auto* form = new QFormLayout;
    // Each field is parented to the panel and named, so it can be found by objectName.
    const auto edit = [p](const QString& nome, const QString& inicial) {
        auto* e = new QLineEdit(inicial, p);
        e->setObjectName(nome);
        return e;
    };
    QLineEdit* ano = edit(QStringLiteral("EdInutilizaAno"), QString());
    // Each screen proposes its own model: a user who does not retype it on
    // the NF-e screen must not void NFC-e numbers.
    QLineEdit* modelo =
        edit(QStringLiteral("EdInutilizaModelo"), tela.nota().nfce() ? QStringLiteral("65") : QStringLiteral("55"));
    QLineEdit* serie = edit(QStringLiteral("EdInutilizaSerie"), QStringLiteral("1"));
    QLineEdit* inicio = edit(QStringLiteral("EdInutilizaInicio"), QString());
    QLineEdit* fim = edit(QStringLiteral("EdInutilizaFim"), QString());
    form->addRow(QStringLiteral("Ano"), ano);
    form->addRow(QStringLiteral("Modelo"), modelo);
    form->addRow(QStringLiteral("Série"), serie);
    form->addRow(QStringLiteral("Número Inicial"), inicio);
    form->addRow(QStringLiteral("Número Final"), fim);
    auto* motivo = new QPlainTextEdit(p);
    motivo->setObjectName(QStringLiteral("MeInutilizaMotivo"));
    motivo->setFixedHeight(70);
    form->addRow(QStringLiteral("MOTIVO"), motivo);
    l->addLayout(form);
    auto* contador = new QLabel(QStringLiteral("Caracteres digitados: 0 , mínimo de 15"), p);
    contador->setObjectName(QStringLiteral("Lbcaracteres"));
    // Reserves room for a long message, measured in the label's own font, because the panel is not
    // fitted again while the reason is typed.
    contador->setMinimumWidth(contador->fontMetrics().horizontalAdvance(
        QStringLiteral("Caracteres digitados: 1000, Não atingiu o mínimo obrigatório de 15")));
    l->addWidget(contador);
    auto* botoes = new QHBoxLayout;
    auto* siga = Botao(p, QStringLiteral("ImSigaInutilizar"), QStringLiteral("Inutilizar"), QStringLiteral("Saída"));
    auto* sair = Botao(p, QStringLiteral("InutilizarSaida"), QStringLiteral("Sair"), QStringLiteral("Saída"));
    botoes->addStretch();
    botoes->addWidget(siga);
    botoes->addWidget(sair);
    l->addLayout(botoes);

    QObject::connect(motivo, &QPlainTextEdit::textChanged, p,
                     [=] { contador->setText(fiscal::ContadorMotivoInutilizacao(motivo->toPlainText())); });
    QObject::connect(sair, &QPushButton::clicked, p, [p] { p->hide(); });
    QObject::connect(siga, &QPushButton::clicked, p, [=, &tela] {
        tela.executa([&] {
            // The texts go as typed, with no conversion or check here. The voiding routine judges
            // them and names in foco the field to correct.
            const fiscal::PedidoInutilizacao pedido{ano->text(), modelo->text(), serie->text(), inicio->text(), fim->text(),
                                                    motivo->toPlainText()};
            QByteArray resposta;
            fiscal::CampoInutilizacao foco = fiscal::CampoInutilizacao::Nenhum;
            const bool enviado =
                fiscal::InutilizarNumeracao(tela.nota().r.EdtEmpresa, tela.nota().r.edtEmitCNPJ, pedido, resposta, &foco);
            // Puts the cursor in the field that was refused, so the user can correct it straight
            // away.
            switch (foco) {
            case fiscal::CampoInutilizacao::Ano: ano->setFocus(); break;
            case fiscal::CampoInutilizacao::Modelo: modelo->setFocus(); break;
            case fiscal::CampoInutilizacao::Serie: serie->setFocus(); break;
            case fiscal::CampoInutilizacao::Inicio: inicio->setFocus(); break;
            case fiscal::CampoInutilizacao::Fim: fim->setFocus(); break;
            case fiscal::CampoInutilizacao::Motivo: motivo->setFocus(); break;
            case fiscal::CampoInutilizacao::Nenhum: break;
            }
            // With a field to correct there is no answer to show, so the previous MemoResp is kept
            // and the panel stays open with what was typed.
            if (foco != fiscal::CampoInutilizacao::Nenhum) return;
            tela.nota().r.MemoResp = QString::fromUtf8(resposta);
            tela.MostrarRespostaXml(QString::fromUtf8(resposta));
            // The answer is shown in either case, but the panel closes only when the routine
            // reports success; otherwise the values stay for another try.
            if (enviado) p->hide();
        });
    });
    // The note and the movement list are reloaded before the panel appears. The fields are not
    // cleared, so they still hold what was typed the last time.
    tela.acoes.insert(QStringLiteral("btnInutilizar"), [=, &tela] {
        tela.nota().RecarregarNotaFiscal();
        tela.nota().AbreListaMovimento();
        tela.atualizaTela();
        MostraCentrado(tela, p);
        ano->setFocus();
    });
}

// ---- readers of the XML and correction letters (pages of the data tabs) -----------------------

void MontaPaginas(TNotaFiscalEletronicaConsumidor& tela) {
    // The pages are hung on an existing tab widget found by name, so the screen must have created
    // PgDados before this runs; without it neither page is built.
    auto* dados = tela.findChild<QTabWidget*>(QStringLiteral("PgDados"));
    if (!dados) return;
    auto* aut = new QWidget(dados);
    aut->setObjectName(QStringLiteral("TbCpfCnpjAutXML"));
    auto* la = new QVBoxLayout(aut);
    auto* rotulo = new QLabel(QStringLiteral("CNPJ/CPF autorizado a fazer o download do XML da NF-e no portal nacional. Max. 10"), aut);
    rotulo->setObjectName(QStringLiteral("Label134"));
    la->addWidget(rotulo);
    auto* lista = new QListWidget(aut);
    lista->setObjectName(QStringLiteral("LboxCpjCnpjAutXml"));
    la->addWidget(lista);
    auto* linha = new QHBoxLayout;
    linha->addWidget(new QLabel(QStringLiteral("CNPJ/CPF"), aut));
    auto* numero = new QLineEdit(aut);
    numero->setObjectName(QStringLiteral("EdtCnpjCpfAutXML"));
    numero->setToolTip(QStringLiteral("Após digitar o CNPJ/CPF clique em incluir"));
    linha->addWidget(numero);
    auto* incluir = Botao(aut, QStringLiteral("BtnIncluirAutXml"), QStringLiteral("Incluir"));
    auto* excluir = Botao(aut, QStringLiteral("BtnExcluirAutXml"), QStringLiteral("Excluir"));
    linha->addWidget(incluir);
    linha->addWidget(excluir);
    la->addLayout(linha);
    dados->addTab(aut, QStringLiteral("Autorizar Download XML"));
    // The list widget is only a view of LboxCpjCnpjAutXml, rebuilt in full and in the same order.
    // That is why a row number can be used as an index into the list when removing.
    const auto recarrega = [lista, &tela] {
        lista->clear();
        lista->addItems(tela.nota().r.LboxCpjCnpjAutXml);
    };
    // The list is kept in the settings as soon as it changes, for the next
    // day's notes: this page has no Save button of its own.
    const auto guarda = [&tela] {
        const QStringList& autorizados = tela.nota().r.LboxCpjCnpjAutXml;
        // On a failed write the user is told and the function leaves early, so
        // config.autorizadosXml changes only after the file has taken the list.
        if (!fiscal::GravarAutorizadosXml(tela.nota().tela(), tela.empresaConfiguracao(), autorizados)) {
            Mensagem(UsuarioLogado + QStringLiteral(", não foi possível gravar a lista no arquivo de configuração ") +
                         fiscal::ArquivoConfiguracaoFiscal() + QStringLiteral(" !!!"),
                     QStringLiteral("Atenção"), QStringLiteral("OK"), 0, 255);
            return;
        }
        tela.nota().config.autorizadosXml = autorizados;
    };
    QObject::connect(incluir, &QPushButton::clicked, aut, [=, &tela] {
        // A refused number is not saved and gets the focus back for correction. The view is
        // rebuilt in both cases.
        if (!fiscal::IncluirAutorizadoXml(tela.nota().r.LboxCpjCnpjAutXml, numero->text())) numero->setFocus();
        else guarda();
        recarrega();
    });
    QObject::connect(excluir, &QPushButton::clicked, aut, [=, &tela] {
        // Nothing selected: nothing to remove.
        const int i = lista->currentRow();
        // currentRow() is -1 with no selection. The upper bound covers a view older than the list,
        // which is rebuilt only on certain events and could show more rows than remain.
        if (i < 0 || i >= tela.nota().r.LboxCpjCnpjAutXml.size()) return;
        tela.nota().r.LboxCpjCnpjAutXml.removeAt(i);
        guarda();
        recarrega();
    });

    auto* cc = new QWidget(dados);
    cc->setObjectName(QStringLiteral("TbCartaDeCorrecao"));
    auto* lc = new QVBoxLayout(cc);
    lc->addWidget(new QLabel(QStringLiteral("Correção"), cc));
    auto* memo = new QPlainTextEdit(cc);
    memo->setObjectName(QStringLiteral("MemoCartaDeCorrecao"));
    memo->setFixedHeight(80);
    lc->addWidget(memo);
    auto* contador = new QLabel(QStringLiteral("Preenchido: 0 caracteres."), cc);
    contador->setObjectName(QStringLiteral("LabelCartaDeCorrecao"));
    auto* dica = new QLabel(QStringLiteral("Texto livre de 15 a 1000 caracteres."), cc);
    auto* contadores = new QHBoxLayout;
    contadores->addWidget(contador);
    contadores->addStretch();
    contadores->addWidget(dica);
    lc->addLayout(contadores);
    lc->addWidget(new QLabel(QStringLiteral("Correções Enviadas"), cc));
    auto* grade = new QTableWidget(0, 3, cc);
    grade->setObjectName(QStringLiteral("DbgDanfeCC"));
    grade->setHorizontalHeaderLabels({QStringLiteral("Evento"), QStringLiteral("Correção"), QStringLiteral("Resultado")});
    grade->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grade->horizontalHeader()->setStretchLastSection(true);
    grade->setColumnWidth(0, 60);
    grade->setColumnWidth(1, 420);
    lc->addWidget(grade);
    dados->addTab(cc, QStringLiteral("Carta de correção"));
    QObject::connect(memo, &QPlainTextEdit::textChanged, cc, [=] {
        // Cutting the text fires textChanged again, so this handler runs nested once: a paste of
        // 1200 characters is cut to 1000, the inner call finds nothing to cut, and both calls then
        // update the counter.
        if (memo->toPlainText().size() > 1000) memo->setPlainText(memo->toPlainText().left(1000));
        contador->setText(fiscal::ContadorCartaCorrecao(memo->toPlainText()));
    });
    // Fills the grid with the letters of the document the Danfe query stands on. The grid is
    // emptied first, so with the query closed or without records no letters of an earlier note
    // remain.
    const auto cartas = [grade, &tela] {
        grade->setRowCount(0);
        fiscal::NotaFiscal& n = tela.nota();
        if (!n.Danfe.ativo() || n.Danfe.vazio()) return;
        const QVector<fiscal::CartaEnviada> lista = fiscal::CartasDoDocumento(campos::T(n.Danfe, u"danfe"));
        for (const fiscal::CartaEnviada& c : lista) {
            const int r = grade->rowCount();
            grade->insertRow(r);
            grade->setItem(r, 0, new QTableWidgetItem(QString::number(c.nSeqEvento)));
            grade->setItem(r, 1, new QTableWidgetItem(c.correcao));
            grade->setItem(r, 2, new QTableWidgetItem(c.resultado()));
            // Shades every second row, the ones with index 1, 3 and so on. The three items must be
            // set before this, as item() returns null for a cell without one.
            if (r % 2 == 1)
                for (int col = 0; col < 3; ++col) grade->item(r, col)->setBackground(QColor(223, 239, 255));
        }
    };
    // Each page is read again when its tab comes to the front, so changes made meanwhile show on
    // the next visit.
    QObject::connect(dados, &QTabWidget::currentChanged, aut, [=](int) {
        if (dados->currentWidget() == aut) recarrega();
        if (dados->currentWidget() == cc) cartas();
    });
}

}  // namespace

// Meant to run once per screen: another call would add a second set of panels and pages under the
// same object names, and its handlers would replace the registered ones.
void MontaPaineisPosEmissaoNfce(TNotaFiscalEletronicaConsumidor& tela) {
    MontaContingencia(tela);
    MontaInutilizacao(tela);
    MontaPaginas(tela);
    // The result is dropped on purpose, and the screen is refreshed whether or not the message
    // went out.
    tela.acoes.insert(QStringLiteral("ImEmail"), [&tela] {
        // The routine ends with its own message, sent or not.
        (void)fiscal::EnviarEmailXmlNfce(tela.nota());
        tela.atualizaTela();
    });
}
