/*
 * Gives chart windows their shared course: show a chart drawn from a work table, print it, give
 * the table back. A subclass fills the table and the title, series and print column fields, and
 * can then call Mostra, which opens Dados and draws through the virtual NovoGrafico. The preview
 * goes through MontaImpressao, which draws a second chart as a picture and has
 * TGraficoImpressao::Monta read the rows from the same Dados. Closing and destruction both reach
 * FormClose.
 */
#include "charts/telas/FormGrafico.h"

#include "common/telas/Calculadora.h"
#include "core/Proceda.h"
#include "core/Sql.h"
#include "formularios/RegistroFormularios.h"

#include <QApplication>
#include <QChart>
#include <QChartView>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

QPushButton* Botao(QWidget* pai, const char* nome, const QString& texto, const QString& dica) {
    auto* b = new QPushButton(texto, pai);
    b->setObjectName(QString::fromLatin1(nome));
    b->setToolTip(dica);
    b->setFlat(true);
    return b;
}

}  // namespace

// ---- print companion ------------------------------------------------------------------------------

TGraficoImpressao::TGraficoImpressao(const QString& nome) : FormRelatorio(nome), nome_(nome) {}

// Walks the query once, building the printed lines and the sums together. The total line is added
// even when the query is closed or has no rows, so the table then consists of that line alone.
void TGraficoImpressao::Monta(const QStringList& titulo, const QImage& grafico, Consulta& dados,
                              const QList<ColunaImpressao>& colunas) {
    relatorio.centralizaTitulos();
    for (int i = 0; i < titulo.size(); ++i) relatorio.adicionaTitulo(titulo.at(i), i == 0 ? 14.0 : 10.0);
    relatorio.adicionaImagem(grafico, 185.0);
    relatorio.adicionaEspaco(3.0);
    QVector<Relatorio::Coluna> cabecalho;
    for (const ColunaImpressao& c : colunas)
        cabecalho.push_back({c.titulo, c.largura,
                             c.valor ? Relatorio::Alinhamento::Direita : Relatorio::Alinhamento::Esquerda});
    // One slot per column, text columns included, so that the same index serves `colunas` and
    // `somas`.
    QVector<Dinheiro> somas(colunas.size());
    linhas.clear();
    if (dados.ativo()) {
        for (dados.primeiro(); !dados.eof(); dados.proximo()) {
            QStringList l;
            for (int i = 0; i < colunas.size(); ++i) {
                const ColunaImpressao& c = colunas.at(i);
                // A field the query lacks leaves a blank cell, which keeps the later cells under
                // their own headings, and adds nothing to the sum.
                if (!dados.temCampo(c.campo)) {
                    l << QString();
                    continue;
                }
                const Campo campo = dados.campo(c.campo);
                if (c.valor) {
                    // The sum adds the same Dinheiro values the cells are formatted from, not the
                    // raw doubles.
                    const Dinheiro v = Dinheiro::deDouble(campo.comoReal());
                    somas[i] += v;
                    l << v.texto(2);
                } else {
                    l << campo.comoTexto();
                }
            }
            linhas.push_back(l);
        }
        // Puts the shared query back on its first row, since the loop left it at the end.
        dados.primeiro();
    }
    // The first column holds the word "Total" whatever its kind, so a money column placed there
    // would not show its sum. A text column followed by a money column with 10 and 20 gives
    // "Total" and 30 with two decimals.
    QStringList total;
    for (int i = 0; i < colunas.size(); ++i)
        total << (i == 0 ? QStringLiteral("Total") : colunas.at(i).valor ? somas.at(i).texto(2) : QString());
    linhas.push_back(total);
    relatorio.adicionaTabela(cabecalho, linhas);
    relatorio.setRodape(QStringLiteral("Zelvar"));
}

// ---- chart form --------------------------------------------------------------------------------------

TFormGrafico::TFormGrafico(const QString& nome, const QString& legenda, QWidget* pai)
    : QWidget(pai, Qt::Window | Qt::WindowStaysOnTopHint),
      Dados(FormProceda ? &FormProceda->Tmp : nullptr, QStringLiteral("Grafico")) {
    setObjectName(nome);
    // Qt deletes the form after it closes, so a pointer kept by the caller is dead from then on.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(legenda);
    auto* raiz = new QVBoxLayout(this);
    raiz->setContentsMargins(2, 2, 2, 2);
    PnGrafico = new QWidget(this);
    PnGrafico->setObjectName(QStringLiteral("PnGrafico"));
    auto* painel = new QVBoxLayout(PnGrafico);
    painel->setContentsMargins(0, 0, 0, 0);
    Grafico1 = new QChartView(PnGrafico);
    Grafico1->setObjectName(QStringLiteral("Grafico1"));
    Grafico1->setRenderHint(QPainter::Antialiasing);
    painel->addWidget(Grafico1, 1);
    auto* botoes = new QHBoxLayout;
    Imprimir = Botao(PnGrafico, "Imprimir", QStringLiteral("&Preview"), QStringLiteral("Preview de Impressão"));
    Calcular = Botao(PnGrafico, "Calcular", QStringLiteral("&Total"), QStringLiteral("Calculadora"));
    SaidaGrafico1 = Botao(PnGrafico, "SaidaGrafico1", QStringLiteral("Esc"), QStringLiteral("Saída "));
    for (QPushButton* b : {Imprimir, Calcular, SaidaGrafico1}) botoes->addWidget(b);
    botoes->addStretch();
    painel->addLayout(botoes);
    raiz->addWidget(PnGrafico, 1);
    // Stays off until there are rows to print; Mostra turns it on.
    Imprimir->setEnabled(false);
    connect(Imprimir, &QPushButton::clicked, this, &TFormGrafico::ImprimirClick);
    connect(Calcular, &QPushButton::clicked, this, &TFormGrafico::CalcularClick);
    connect(SaidaGrafico1, &QPushButton::clicked, this, &TFormGrafico::SaidaGrafico1Click);
    resize(900, 560);
}

TFormGrafico::~TFormGrafico() {
    // A form freed without being closed (program end, a test) still gives its
    // work table back.
    FormClose();
}

QStringList TFormGrafico::linhasTitulo() const {
    QStringList l{tituloGrafico};
    for (const QString& t : {subtitulo, totais})
        if (!t.isEmpty()) l << t;
    return l;
}

// The form's own table wins over `tabelaFixa`. `ordem` is appended as it stands, so it must begin
// with a space, as in " order by recno".
bool TFormGrafico::AbreDados() {
    const QString nome = tabela.criada() ? tabela.nome() : tabelaFixa;
    if (!FormProceda || nome.isEmpty() || !Dados.conexao()) return false;
    return AbreSql(Dados, *Dados.conexao(), QStringLiteral("select * from ") + nome + ordem) && Dados.ativo();
}

// The query is opened first because the default NovoGrafico draws from its rows. The cursor
// restored at the end is the wait cursor set by the compute operation that leads here.
void TFormGrafico::Mostra(const ProgressoGrafico& progresso) {
    AbreDados();
    QChart* chart = NovoGrafico();
    Grafico1->setChart(chart);
    GraficoMontado(chart);
    progresso.fim();
    Imprimir->setEnabled(true);
    ExibeFormulario(this, false);
    QApplication::restoreOverrideCursor();
}

// Draws a separate chart at a fixed size, so the print does not depend on the window's size. No
// view takes this chart over, hence the delete.
QImage TFormGrafico::ImagemImpressao() {
    QChart* chart = NovoGrafico();
    const QImage imagem = ImagemGrafico(chart, QSize(1000, 520));
    delete chart;
    return imagem;
}

// AntesImpressao comes first because it may change or reopen the rows that both the picture and
// the table are drawn from.
std::unique_ptr<TGraficoImpressao> TFormGrafico::MontaImpressao() {
    if (!AntesImpressao()) return nullptr;
    auto companheiro = NovaImpressao();
    companheiro->Monta(linhasTitulo(), ImagemImpressao(), Dados, colunasImpressao);
    return companheiro;
}

void TFormGrafico::ImprimirClick() {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    std::unique_ptr<TGraficoImpressao> companheiro = MontaImpressao();
    QApplication::restoreOverrideCursor();
    if (!companheiro) return;
    // The pointer is released because the companion has to outlive this function while its preview
    // is open.
    TGraficoImpressao* f = companheiro.release();
    VisualizarRelatorioFortes(f, f->relatorio, QStringLiteral("S"), true, QString(), 1, QStringLiteral("N"), QString());
}

void TFormGrafico::CalcularClick() { AbreCalculadora(QStringLiteral("N")); }

void TFormGrafico::SaidaGrafico1Click() { close(); }

// Runs on closing and again from the destructor, so both steps must bear repetition. The query is
// closed before its table is dropped.
void TFormGrafico::FormClose() {
    Dados.fecha();
    if (FormProceda) tabela.descarta();
}

void TFormGrafico::closeEvent(QCloseEvent* evento) {
    FormClose();
    QWidget::closeEvent(evento);
}

void TFormGrafico::keyPressEvent(QKeyEvent* evento) {
    if (evento->key() == Qt::Key_Escape) {
        close();
        return;
    }
    QWidget::keyPressEvent(evento);
}
