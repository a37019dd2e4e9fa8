#include "organizer/telas/QxVelocidade.h"

#include "charts/telas/GraficoQt.h"
#include "core/Globais.h"
#include "core/Mensagem.h"
#include "core/Proceda.h"
#include "core/Sql.h"
#include "platform/ui/GradeDados.h"

#include <QApplication>
#include <QChart>
#include <QChartView>
#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

GradeDados* Grade(QWidget* pai, const char* nome) {
    auto* g = new GradeDados(pai);
    g->setObjectName(QLatin1String(nome));
    g->setSomenteLeitura(true);
    return g;
}

QChartView* Vista(QWidget* pai, const char* nome) {
    auto* v = new QChartView(pai);
    v->setObjectName(QLatin1String(nome));
    v->setRenderHint(QPainter::Antialiasing);
    v->setMinimumHeight(220);
    return v;
}

void Colunas(GradeDados* g, const QList<std::pair<QString, QString>>& colunas) {
    QStringList campos;
    for (const auto& c : colunas) campos << c.first;
    g->setColunas(campos);
    for (const auto& [campo, titulo] : colunas) g->setTitulo(campo, titulo);
}

}  // namespace

TQxVelocidade::TQxVelocidade(QWidget* pai) : QWidget(pai) {
    setObjectName(QStringLiteral("QxVelocidade"));
    setWindowTitle(QStringLiteral(" Statistica de Atividades da Zelvar"));
    auto* l = new QVBoxLayout(this);
    auto* topo = new QHBoxLayout;
    const auto data = [&](const QString& rotulo, QLineEdit*& e, const char* nome) {
        topo->addWidget(new QLabel(rotulo, this));
        e = new QLineEdit(this);
        e->setObjectName(QLatin1String(nome));
        e->setInputMask(QStringLiteral("99/99/9999 99:99:99"));
        e->setMinimumWidth(160);
        topo->addWidget(e);
    };
    data(QStringLiteral("Data Hora Começo"), GraficoInicio, "GraficoInicio");
    data(QStringLiteral("Data Hora Fim"), GraficoFim, "GraficoFim");
    SigaGrafico = new QPushButton(QStringLiteral("&Siga"), this);
    SigaGrafico->setObjectName(QStringLiteral("SigaGrafico"));
    Esc = new QPushButton(QStringLiteral("&Esc"), this);
    Esc->setObjectName(QStringLiteral("Esc"));
    topo->addWidget(SigaGrafico);
    topo->addWidget(Esc);
    topo->addStretch(1);
    l->addLayout(topo);

    PageControl = new QTabWidget(this);
    PageControl->setObjectName(QStringLiteral("PageControl"));
    l->addWidget(PageControl, 1);

    auto* tempo = new QWidget(PageControl);
    auto* gt = new QGridLayout(tempo);
    gt->addWidget(new QLabel(QStringLiteral("Total por Responsável"), tempo), 0, 0);
    gt->addWidget(DbgResponsavel = Grade(tempo, "DbgResponsavel"), 1, 0);
    gt->addWidget(GrResponsavel = Vista(tempo, "GrResponsavel"), 1, 1);
    gt->addWidget(DbgEmpresa = Grade(tempo, "DbgEmpresa"), 2, 0);
    gt->addWidget(GrTempoMedio = Vista(tempo, "GrTempoMedio"), 2, 1);
    gt->addWidget(PnMediaEmpresa = new QLabel(tempo), 3, 0);
    PnMediaEmpresa->setObjectName(QStringLiteral("PnMediaEmpresa"));
    gt->addWidget(DbgAtividades = Grade(tempo, "DbgAtividades"), 4, 0, 1, 2);
    PageControl->addTab(tempo, QStringLiteral("Tempo Médio"));

    auto* tipos = new QWidget(PageControl);
    auto* ht = new QHBoxLayout(tipos);
    ht->addWidget(GrAtividades = Vista(tipos, "GrAtividades"));
    ht->addWidget(GrVentro = Vista(tipos, "GrVentro"));
    PageControl->addTab(tipos, QStringLiteral("Atividades"));

    auto* situacao = new QWidget(PageControl);
    auto* gs = new QGridLayout(situacao);
    gs->addWidget(GrNaoCiente = Vista(situacao, "GrNaoCiente"), 0, 0);
    gs->addWidget(GrNaoVisto = Vista(situacao, "GrNaoVisto"), 0, 1);
    gs->addWidget(GrPendente = Vista(situacao, "GrPendente"), 0, 2);
    gs->addWidget(GrConcluido = Vista(situacao, "GrConcluido"), 1, 0, 1, 2);
    gs->addWidget(GrCriacao = Vista(situacao, "GrCriacao"), 1, 2);
    PageControl->addTab(situacao, QStringLiteral("Situação do Atendimento"));

    auto* ranking = new QWidget(PageControl);
    auto* vr = new QVBoxLayout(ranking);
    vr->addWidget(DbgRanking = Grade(ranking, "DbgRanking"), 1);
    vr->addWidget(GrRanking = Vista(ranking, "GrRanking"), 1);
    PageControl->addTab(ranking, QStringLiteral("Médias e Ranking"));

    // The first day of the server's month until now; nothing computed yet.
    const QString hoje = DataAtual.isEmpty() ? DataHoraAtual.left(10) : DataAtual;
    GraficoInicio->setText(QStringLiteral("01/") + hoje.mid(3, 7) + QStringLiteral(" 00:00:01"));
    GraficoFim->setText(DataHoraAtual);

    connect(SigaGrafico, &QPushButton::clicked, this, &TQxVelocidade::SigaGraficoClick);
    connect(Esc, &QPushButton::clicked, this, &QWidget::close);
    connect(DbgResponsavel, &QAbstractItemView::clicked, this, [this](const QModelIndex& i) {
        if (responsaveis_) responsaveis_->vaiPara(i.row() + 1);
        atividadesDoResponsavel();
    });
}

TQxVelocidade::~TQxVelocidade() = default;

void TQxVelocidade::mostra(QChartView* vista, const QString& tabela, const QString& rotulo, const QString& x,
                           const QString& y, bool pizza, const QString& titulo) {
    consultas_.push_back(std::make_unique<Consulta>(&FormProceda->ZelvarRede));
    Consulta& q = *consultas_.back();
    AbreSql(q, FormProceda->ZelvarRede, QStringLiteral("select * from ") + tabela + QStringLiteral(" order by ") + x);
    QChart* antigo = vista->chart();
    vista->setChart(MontaGrafico(q, {titulo},
                                 {SerieGrafico{QString(), QString(), pizza ? TipoSerie::Pizza : TipoSerie::Barra,
                                               QColor(), rotulo, y}}));
    delete antigo;
}

void TQxVelocidade::SigaGraficoClick() {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    for (GradeDados* g : {DbgResponsavel, DbgEmpresa, DbgAtividades, DbgRanking}) g->setConsulta(nullptr);
    consultas_.clear();
    responsaveis_ = empresas_ = atividades_ = ranking_ = nullptr;
    EstatisticaAtividade& e = estatistica_;
    if (!e.Roda(GraficoInicio->text(), GraficoFim->text()))
        Mensagem(
            UsuarioLogado + QStringLiteral(", as estatísticas do período não puderam ser calculadas por inteiro; os "
                                           "números mostrados podem estar incompletos."),
            QStringLiteral("Atenção"));

    const auto abre = [this](Conexao& c, const QString& sql) {
        consultas_.push_back(std::make_unique<Consulta>(&c));
        AbreSql(*consultas_.back(), c, sql);
        return consultas_.back().get();
    };
    Conexao& rede = FormProceda->ZelvarRede;
    responsaveis_ = abre(rede, QStringLiteral("select * from ") + e.duracoes.responsaveis +
                                   QStringLiteral(" order by duracao desc"));
    DbgResponsavel->setConsulta(responsaveis_);
    Colunas(DbgResponsavel, {{QStringLiteral("responsavel"), QStringLiteral("Responsável")},
                             {QStringLiteral("aberto"), QStringLiteral("Aberto")},
                             {QStringLiteral("qtde"), QStringLiteral("Quantidade")},
                             {QStringLiteral("tempo"), QStringLiteral("Duração")}});
    empresas_ = abre(rede, QStringLiteral("select * from ") + e.duracoes.empresas + QStringLiteral(" order by duracao desc"));
    DbgEmpresa->setConsulta(empresas_);
    Colunas(DbgEmpresa, {{QStringLiteral("empresa"), QStringLiteral("Empresa")},
                         {QStringLiteral("aberto"), QStringLiteral("Aberto")},
                         {QStringLiteral("qtde"), QStringLiteral("Qtde")},
                         {QStringLiteral("tempo"), QStringLiteral("Duração")}});
    PnMediaEmpresa->setText(e.duracoes.media);
    mostra(GrResponsavel, e.duracoes.responsaveis, QStringLiteral("responsavel"), QStringLiteral("duracao"),
           QStringLiteral("qtde"), true, QStringLiteral("Responsável"));
    mostra(GrTempoMedio, e.duracoes.empresas, QStringLiteral("empresa"), QStringLiteral("duracao"),
           QStringLiteral("qtde"), true, e.duracoes.titulo);
    atividadesDoResponsavel();

    const struct {
        QChartView* vista;
        const ContagemAtividade& c;
        bool pizza;
    } contagens[] = {{GrAtividades, e.atividades, true}, {GrVentro, e.ventro, true},
                     {GrNaoCiente, e.naoCiente, true},   {GrNaoVisto, e.naoVisto, true},
                     {GrPendente, e.pendente, false},    {GrConcluido, e.concluido, false},
                     {GrCriacao, e.criacao, false}};
    for (const auto& c : contagens)
        mostra(c.vista, c.c.tabela, c.c.coluna, QStringLiteral("numero"), QStringLiteral("qtde"), c.pizza, c.c.titulo);

    ranking_ = abre(FormProceda->Tmp, QStringLiteral("select * from velocidade order by posicao"));
    DbgRanking->setConsulta(ranking_);
    Colunas(DbgRanking, {{QStringLiteral("posicao"), QStringLiteral("Posição")},
                         {QStringLiteral("apelido"), QStringLiteral("Apelido")},
                         {QStringLiteral("criacao"), QStringLiteral("Criação")},
                         {QStringLiteral("naociente"), QStringLiteral("Não Ciente")},
                         {QStringLiteral("pendente"), QStringLiteral("Pendente")},
                         {QStringLiteral("concluido"), QStringLiteral("Concluído")},
                         {QStringLiteral("pontuacao"), QStringLiteral("Pontuação")},
                         {QStringLiteral("mediageral"), QStringLiteral("Média Geral")}});
    QChart* antigo = GrRanking->chart();
    GrRanking->setChart(MontaGrafico(*ranking_, {e.tituloRanking},
                                     {SerieGrafico{QString(), QString(), TipoSerie::Barra, QColor(),
                                                   QStringLiteral("apelido"), QStringLiteral("mediageral")}}));
    delete antigo;
    QApplication::restoreOverrideCursor();
}

void TQxVelocidade::atividadesDoResponsavel() {
    const QString responsavel = responsaveis_ && responsaveis_->ativo() && !responsaveis_->vazio()
                                    ? responsaveis_->campo(QStringLiteral("responsavel")).comoTextoSql()
                                    : QString();
    DbgAtividades->setConsulta(nullptr);
    if (!atividades_) {
        consultas_.push_back(std::make_unique<Consulta>(&FormProceda->ZelvarRede));
        atividades_ = consultas_.back().get();
    }
    if (!estatistica_.duracoes.atividades.isEmpty())
        AbreSql(*atividades_, FormProceda->ZelvarRede, estatistica_.AtividadesDoResponsavel(responsavel));
    DbgAtividades->setConsulta(atividades_);
    Colunas(DbgAtividades, {{QStringLiteral("numero"), QStringLiteral("Número")},
                            {QStringLiteral("cliente"), QStringLiteral("Cliente")},
                            {QStringLiteral("aberto"), QStringLiteral("Aberto")},
                            {QStringLiteral("tempo"), QStringLiteral("Duração")},
                            {QStringLiteral("responsavel"), QStringLiteral("Responsável")},
                            {QStringLiteral("inicio"), QStringLiteral("Início")},
                            {QStringLiteral("retornocliente"), QStringLiteral("Retorno")}});
}

void TQxVelocidade::closeEvent(QCloseEvent* evento) {
    for (GradeDados* g : {DbgResponsavel, DbgEmpresa, DbgAtividades, DbgRanking}) g->setConsulta(nullptr);
    consultas_.clear();
    estatistica_.Descarta();
    QWidget::closeEvent(evento);
}
