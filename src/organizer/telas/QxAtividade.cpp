/*
 * Builds a dialog that lists the logged user's activities beside a summary of the chosen one, and
 * opens the procedure PDF linked to it. One query feeds the grid, and its current record is the
 * state the handlers share: a click first moves the query to the clicked row, then the summary or
 * the PDF is taken from that record. Anything that moves the query for another purpose must
 * therefore put it back. Without FormProceda the widgets are still built, but the query is not
 * opened and the grid gets no data.
 */
#include "organizer/telas/QxAtividade.h"

#include "core/Conversoes.h"
#include "core/Globais.h"
#include "core/Mensagem.h"
#include "core/Proceda.h"
#include "core/Sql.h"
#include "formularios/RegistroFormularios.h"
#include "organizer/Responsabilidades.h"
#include "organizer/TiposAtividade.h"
#include "platform/db/Citacao.h"
#include "platform/db/Consulta.h"
#include "platform/ui/GradeDados.h"

#include <QDesktopServices>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

TFrmQxAtividade::TFrmQxAtividade(QWidget* pai) : QDialog(pai) {
    setObjectName(QStringLiteral("FrmQxAtividade"));
    setWindowTitle(QStringLiteral(" Atividades com procedimentos de ") + UsuarioLogado);
    Conexao* rede = FormProceda ? &FormProceda->ZelvarRede : nullptr;
    VendedorAtividade = std::make_unique<Consulta>(rede, QStringLiteral("VendedorAtividade"));
    auto* l = new QVBoxLayout(this);
    auto* topo = new QHBoxLayout;
    FotoEu = new QLabel(this);
    FotoEu->setObjectName(QStringLiteral("FotoEu"));
    FotoEu->setFixedSize(96, 96);
    // The photo is stretched to the square label without keeping its proportions, so a 300 by 400
    // picture appears squashed in height.
    FotoEu->setScaledContents(true);
    FotoEu->setFrameShape(QFrame::Box);
    PnNome = new QLabel(PrimeiraMaiuscula(UsuarioLogado), this);
    PnNome->setObjectName(QStringLiteral("PnNome"));
    PnNome->setStyleSheet(QStringLiteral("font-weight:bold;font-size:14pt"));
    MeAtividade = new QPlainTextEdit(this);
    MeAtividade->setObjectName(QStringLiteral("MeAtividade"));
    MeAtividade->setReadOnly(true);
    MeAtividade->setMaximumHeight(70);
    MeAtividade->setPlainText(QStringLiteral(
        "Aqui estão suas atividades com os procedimentos definidos pra cada uma delas, esteja atento(a) para ver clikando "
        "no icone ao lado da atividade pra ver como proceder."));
    auto* nome = new QVBoxLayout;
    nome->addWidget(PnNome);
    nome->addWidget(MeAtividade);
    topo->addWidget(FotoEu);
    topo->addLayout(nome, 1);
    l->addLayout(topo);
    DbgAtividade = new GradeDados(this);
    DbgAtividade->setObjectName(QStringLiteral("DbgAtividade"));
    DbgAtividade->setSomenteLeitura(true);
    l->addWidget(DbgAtividade, 1);
    auto* resumo = new QHBoxLayout;
    MnResumo = new QPlainTextEdit(this);
    MnResumo->setObjectName(QStringLiteral("MnResumo"));
    MnResumo->setReadOnly(true);
    MnResumo->setMaximumHeight(80);
    BtMemoRegraAmpliar = new QPushButton(QStringLiteral("Ampliar"), this);
    BtMemoRegraAmpliar->setObjectName(QStringLiteral("BtMemoRegraAmpliar"));
    resumo->addWidget(MnResumo, 1);
    resumo->addWidget(BtMemoRegraAmpliar);
    l->addLayout(resumo);
    PnResumo = new QLabel(this);
    PnResumo->setObjectName(QStringLiteral("PnResumo"));
    l->addWidget(PnResumo);

    if (FormProceda) {
        Consulta foto(rede);
        if (AbreSql(foto, *rede, QStringLiteral("select foto from vendedor where apelido=") + Aspas(UsuarioLogado)) &&
            !foto.vazio()) {
            QPixmap p;
            // Empty or undecodable bytes make loadFromData return false, which leaves the label
            // blank.
            if (p.loadFromData(foto.campo(0).comoBytes())) FotoEu->setPixmap(p);
        }
        const ResumoResponsabilidades r = ContaResponsabilidades(IdUsuarioLogado);
        PnResumo->setText(r.texto());
        AbreSql(*VendedorAtividade, *rede, SqlResponsabilidades(IdUsuarioLogado));
        DbgAtividade->setConsulta(VendedorAtividade.get());
        // Only these two columns are shown; id_atividade is still read from the query by the
        // summary and the PDF download, so the SQL has to keep returning it.
        DbgAtividade->setColunas({QStringLiteral("nomeatividade"), QStringLiteral("linknuvempdf")});
        DbgAtividade->setTitulo(QStringLiteral("nomeatividade"), QStringLiteral("Nome Atividade"));
        DbgAtividade->setTitulo(QStringLiteral("linknuvempdf"), QStringLiteral("PDF nuvens"));
        // Grid rows count from 0 and query records from 1: row 0 is white and reads record 1, row
        // 1 is blue and reads record 2. The link text is green when the record has a link and red
        // when it is empty.
        DbgAtividade->setCorCelula([this](int linha, const QString& campo) {
            GradeDados::CoresCelula c;
            c.fundo = linha % 2 ? QColor(0xA4, 0xD1, 0xFF) : Qt::white;
            if (campo == u"linknuvempdf") {
                const int antes = VendedorAtividade->numeroRegistro();
                VendedorAtividade->vaiPara(linha + 1);
                const bool pdf = !VendedorAtividade->campo(QStringLiteral("linknuvempdf")).comoTextoSql().isEmpty();
                // Colouring a cell must not change the selected activity, so the record saved in
                // antes is restored; otherwise the summary, the enlarged title and the PDF could
                // come from the last row coloured.
                VendedorAtividade->vaiPara(antes);
                c.texto = pdf ? QColor(0, 128, 0) : Qt::red;
            }
            return c;
        });
    }
    // The query is moved to the clicked row first because DbgAtividadeDblClick takes no row and
    // works on the current record.
    connect(DbgAtividade, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& i) {
        VendedorAtividade->vaiPara(i.row() + 1);
        DbgAtividadeDblClick();
    });
    connect(DbgAtividade, &QAbstractItemView::clicked, this, [this](const QModelIndex& i) {
        VendedorAtividade->vaiPara(i.row() + 1);
        mostraDescricao();
    });
    connect(BtMemoRegraAmpliar, &QPushButton::clicked, this, [this] {
        // The name is read at the moment of the click, so the title follows the current record;
        // with no open query or no rows it stays empty.
        const QString nome = VendedorAtividade->ativo() && !VendedorAtividade->vazio()
                                 ? VendedorAtividade->campo(QStringLiteral("nomeatividade")).comoTextoSql()
                                 : QString();
        AbreEntrada(
            QStringLiteral("TVisualizar"),
            PedidoEntrada{
                QStringLiteral("MostrarTexto"), {MnResumo->toPlainText(), QStringLiteral("Resumo de ") + nome}, true});
    });
    // Fills the summary for the record the query stands on after opening, before any click.
    mostraDescricao();
    resize(640, 520);
}

// The query is a member and is destroyed before the QWidget base deletes the child grid, so the
// grid has to let go of it here or it would hold a dangling pointer.
TFrmQxAtividade::~TFrmQxAtividade() { DbgAtividade->setConsulta(nullptr); }

// The description comes from a separate lookup in icatividade by the current record's
// id_atividade; with no record the box is cleared, so no earlier text remains.
void TFrmQxAtividade::mostraDescricao() {
    if (!VendedorAtividade->ativo() || VendedorAtividade->vazio()) return MnResumo->clear();
    MnResumo->setPlainText(ValorSql(QStringLiteral("select descricaoatividade from icatividade where recno=") +
                                    Aspas(VendedorAtividade->campo(QStringLiteral("id_atividade")).comoTextoSql())));
}

void TFrmQxAtividade::DbgAtividadeDblClick() {
    if (!VendedorAtividade->ativo() || VendedorAtividade->vazio()) return;
    const QString id = VendedorAtividade->campo(QStringLiteral("id_atividade")).comoTextoSql();
    const QString link = VendedorAtividade->campo(QStringLiteral("linknuvempdf")).comoTextoSql();
    if (link.isEmpty()) {
        Mensagem(UsuarioLogado + QStringLiteral(" não existe Procedimento para [") +
                     VendedorAtividade->campo(QStringLiteral("nomeatividade")).comoTextoSql() +
                     QStringLiteral("] cobre o gestor de qualidade !!!"),
                 QStringLiteral("Atenção"), QStringLiteral("OK"));
        DbgAtividade->setFocus();
        return;
    }
    // An empty path means there is no file to open, and the click then ends without a message from
    // this method.
    const QString pdf = BaixaDocumentoTipo(id, QStringLiteral("pdf"), link, QStringLiteral(".pdf"));
    if (!pdf.isEmpty()) QDesktopServices::openUrl(QUrl::fromLocalFile(pdf));
}
