#include "common/telas/AjudaSql.h"

#include "common/telas/ConvencoesJanela.h"

#include "core/Direitos.h"
#include "platform/ui/Formularios.h"
#include "core/Mensagem.h"
#include "core/RegistroLog.h"
#include "core/Globais.h"
#include "core/Sql.h"
#include "common/telas/ComboSql.h"
#include "platform/db/Conexao.h"
#include "platform/db/ModeloConsulta.h"
#include "platform/sys/Apresentador.h"
#include "platform/ui/Cores.h"
#include "platform/ui/LigacaoCampo.h"

#include <QApplication>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QStyle>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

void InstalaPesquisasF3() {
    PesquisaF3Gancho = [](const ArgumentosPesquisaF3& a) {
        TF3AjudaSql janela;
        return janela.VerTabelaNovoSql(a);
    };
    PesquisaComboGancho = [](const ArgumentosPesquisaCombo& a) {
        // The list frees itself when it closes.
        auto* lista = new TF3ComboSql;
        lista->VerTabelaCombo(a);
    };
}

namespace {

void PintaCaixa(QLineEdit* caixa, long long cor) {
    QPalette p = caixa->palette();
    p.setColor(QPalette::Base, CorDeInteiro(cor));
    caixa->setPalette(p);
}

// The boxes take upper case as they are typed, like the values the tables
// keep.  Only the case changes: a quote or a blank typed stays in the text.
void MaiusculasAoDigitar(QLineEdit* caixa) {
    QObject::connect(caixa, &QLineEdit::textEdited, caixa, [caixa](const QString& texto) {
        const QString maior = texto.toUpper();
        if (maior == texto) return;
        const int cursor = caixa->cursorPosition();
        caixa->setText(maior);
        caixa->setCursorPosition(cursor);
    });
}

QToolButton* Botao(QWidget* pai, const QString& nome, const QString& dica, QStyle::StandardPixmap figura) {
    auto* b = new QToolButton(pai);
    b->setObjectName(nome);
    b->setToolTip(dica);
    b->setAccessibleName(dica);
    b->setIcon(pai->style()->standardIcon(figura));
    b->setIconSize(QSize(24, 24));
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}

}  // namespace

TF3AjudaSql::TF3AjudaSql(QWidget* pai) : QDialog(pai), Query(nullptr, QStringLiteral("Query")) {
    setObjectName(QStringLiteral("F3AjudaSql"));
    setModal(true);

    auto* caixas = new QGridLayout;
    caixas->setHorizontalSpacing(13);
    caixas->setVerticalSpacing(2);
    QLineEdit** eds[] = {&EditF2, &EditF2Aux, &EditF2Aux1};
    QLabel** rots[] = {&Label1, &Label2, &Label3};
    const char* nomesEd[] = {"EditF2", "EditF2Aux", "EditF2Aux1"};
    const char* nomesRot[] = {"Label1", "Label2", "Label3"};
    for (int i = 0; i < 3; ++i) {
        *rots[i] = new QLabel(this);
        (*rots[i])->setObjectName(QLatin1String(nomesRot[i]));
        *eds[i] = new QLineEdit(this);
        (*eds[i])->setObjectName(QLatin1String(nomesEd[i]));
        MaiusculasAoDigitar(*eds[i]);
        (*eds[i])->installEventFilter(this);
        caixas->addWidget(*rots[i], 0, i);
        caixas->addWidget(*eds[i], 1, i);
        const int k = i + 1;
        connect(*eds[i], &QLineEdit::textEdited, this, [this, k](const QString&) { Digitou(k, Caixa(k)->text()); });
    }
    caixas->setColumnStretch(3, 1);

    DbgF3 = new QTableView(this);
    DbgF3->setObjectName(QStringLiteral("DbgF3"));
    DbgF3->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DbgF3->setSelectionBehavior(QAbstractItemView::SelectRows);
    DbgF3->setSelectionMode(QAbstractItemView::SingleSelection);
    DbgF3->verticalHeader()->hide();
    DbgF3->verticalHeader()->setDefaultSectionSize(20);
    DbgF3->installEventFilter(this);
    modelo_ = new ModeloConsulta(&Query, this);
    DbgF3->setModel(modelo_);
    connect(DbgF3, &QTableView::clicked, this, [this](const QModelIndex&) { EditF2->setText(ValorChave()); });
    connect(DbgF3, &QTableView::doubleClicked, this, [this](const QModelIndex&) {
        if (a_.duploClique) ImSigaClick();
    });

    ImSiga = Botao(this, QStringLiteral("ImSiga"), QStringLiteral("Transfere o mais parecido (Alt + S ou Enter)"),
                   QStyle::SP_DialogApplyButton);
    ImAceitar = Botao(this, QStringLiteral("ImAceitar"), QStringLiteral("Aceitar o que foi digitado (Alt + A)"),
                      QStyle::SP_DialogOkButton);
    ImEditar = Botao(this, QStringLiteral("ImEditar"), QStringLiteral("Editar tableta (Alt + E)"),
                     QStyle::SP_FileDialogDetailedView);
    ImSaida = Botao(this, QStringLiteral("ImSaida"), QStringLiteral("Aborta e Sai (Esc)"),
                    QStyle::SP_DialogCancelButton);
    connect(ImSiga, &QToolButton::clicked, this, &TF3AjudaSql::ImSigaClick);
    connect(ImAceitar, &QToolButton::clicked, this, &TF3AjudaSql::ImAceitarClick);
    connect(ImEditar, &QToolButton::clicked, this, &TF3AjudaSql::ImEditarClick);
    connect(ImSaida, &QToolButton::clicked, this, &TF3AjudaSql::ImSaidaClick);
    auto* rodape = new QHBoxLayout;
    rodape->setSpacing(1);
    for (QToolButton* b : {ImSiga, ImAceitar, ImEditar, ImSaida}) rodape->addWidget(b);
    rodape->addStretch(1);

    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(23, 6, 23, 6);
    v->addLayout(caixas);
    v->addWidget(DbgF3, 1);
    v->addLayout(rodape);
    InstalaConvencoesJanela(this);
}

TF3AjudaSql::~TF3AjudaSql() = default;

QLineEdit* TF3AjudaSql::Caixa(int k) const { return k == 1 ? EditF2 : k == 2 ? EditF2Aux : EditF2Aux1; }

QString TF3AjudaSql::Coluna(int k) const { return k == 1 ? a_.coluna1 : k == 2 ? a_.coluna2 : a_.coluna3; }

// A column's share of the base width, in percent.  Shares that add up to
// more than the whole are taken in proportion: the boxes above the columns
// side by side stay within the grid's width.
int TF3AjudaSql::Largura(int k) const {
    const int parte = k == 1 ? a_.largura1 : k == 2 ? a_.largura2 : a_.largura3;
    const int soma = std::max(0, a_.largura1) + std::max(0, a_.largura2) + std::max(0, a_.largura3);
    return parte * a_.largura / std::max(100, soma);
}

QString TF3AjudaSql::ComandoColuna(int k, const QString& prefixo) const {
    if (!prefixo.isEmpty())
        return ComandoPesquisa(colunas_, a_.tabela, a_.filtro, Coluna(k), prefixo, Coluna(k),
                               QStringLiteral(" limit 0,50"));
    if (k == 1) return sqlAbertura_;
    // The lists by the second and third column are not limited.
    return ComandoPesquisa(colunas_, a_.tabela, a_.filtro, QString(), QString(), Coluna(k), QString());
}

QString TF3AjudaSql::VerTabelaNovoSql(const ArgumentosPesquisaF3& argumentos) {
    a_ = argumentos;
    a_.tabela = a_.tabela.toLower();
    // The base width the grid, its boxes and its buttons are laid on is kept
    // within the display (the window's frame included): a wider list stood
    // partly out of sight, holding the keyboard.
    if (const QScreen* tela = screen() ? screen() : QGuiApplication::primaryScreen())
        a_.largura = std::max(100, std::min(a_.largura, tela->availableGeometry().width() - 96 - 16));
    if (a_.colunaChave.isEmpty()) a_.colunaChave = a_.coluna1;
    resultado_.clear();
    origem_ = QApplication::focusWidget();

    // Names go into the statement as they are: only plain identifiers.
    QStringList lista;
    for (const QString& c : {a_.coluna1, a_.coluna2, a_.coluna3, a_.colunaExtra, a_.colunaChave}) {
        if (c.isEmpty()) continue;
        if (!NomeSqlValido(c)) {
            RegistraLog(QStringLiteral("Pesquisa F3"), QStringLiteral("Coluna inválida [") + c +
                                                           QStringLiteral("] na tabela ") + a_.tabela);
            return QString();
        }
        if (!lista.contains(c, Qt::CaseInsensitive)) lista << c;
    }
    if (a_.coluna1.isEmpty() || !NomeSqlValido(a_.tabela)) {
        RegistraLog(QStringLiteral("Pesquisa F3"), QStringLiteral("Tabela inválida [") + a_.tabela + u']');
        return QString();
    }
    colunas_ = lista.join(u',');
    sqlAbertura_ = ComandoPesquisa(colunas_, a_.tabela, a_.filtro, QString(), QString(), a_.coluna1,
                                   QStringLiteral(" limit 0,50"));

    // The edit button: with an editor table and its right, it opens it.
    if (!a_.tabelaEditor.isEmpty()) {
        if (TemDireito(a_.direito)) {
            ImEditar->setToolTip(QStringLiteral("Acesso a Tabela [") + a_.tabelaEditor + u']');
            ImEditar->setEnabled(true);
        }
    } else {
        ImEditar->setToolTip(QStringLiteral("Acesso a Tabela"));
        ImEditar->setEnabled(false);
    }

    QLabel* rotulos[] = {Label1, Label2, Label3};
    for (int k = 1; k <= 3; ++k) {
        const bool usada = !Coluna(k).isEmpty();
        rotulos[k - 1]->setText(Coluna(k));
        rotulos[k - 1]->setVisible(usada);
        Caixa(k)->setVisible(usada);
    }

    conexao_ = &ConexaoPesquisaF3(a_.conexao);
    const QString atual = LeAlvo();
    // The search starts from the value the field or the edit holds: on its
    // row, wherever that stands in the table, or on no row when none holds
    // it.  The first page alone left a value beyond it unfound with the
    // first row current, which Enter then handed back in its place.
    ListaPesquisa p;
    p.colunas = colunas_;
    p.tabela = a_.tabela;
    p.filtro = a_.filtro;
    p.ordem = a_.coluna1;
    p.chave = a_.colunaChave;
    p.abertura = sqlAbertura_;
    p.limite = QStringLiteral(" limit 0,50");
    const int linha = AbreListaNoValor(Query, *conexao_, [this](const QString& sql) { Abre(sql, 1); }, p, atual);

    setWindowTitle(a_.titulo);
    EditF2->setText(atual);

    // Grid as wide as the base width + 50, the window 46 wider than the grid.
    DbgF3->setFixedWidth(a_.largura + 50);
    resize(a_.largura + 96, 430);
    Organiza();
    if (linha >= 0) DbgF3->setCurrentIndex(modelo_->index(linha, qMax(0, ColunaDestaque())));
    else if (!atual.isEmpty()) DbgF3->selectionModel()->clear();
    show();
    if (linha >= 0) DbgF3->scrollTo(DbgF3->currentIndex(), QAbstractItemView::PositionAtCenter);
    EditF2->setFocus(Qt::OtherFocusReason);
    EditF2->selectAll();
    if (Query.vazio())
        Mensagem(QStringLiteral("Não existem Itens neste arquivo para selecionar, é necessário que primeiro você "
                                "cadastre os dados nele."),
                 QStringLiteral("Atenção"), QStringLiteral("ERRO"));
    exec();
    Query.fecha();
    return resultado_;
}

void TF3AjudaSql::Abre(const QString& sql, int destaque) {
    destaque_ = destaque;
    sqlAtual_ = sql;
    AbreSql(Query, *conexao_, sql);
    Organiza();
    if (Query.ativo() && Query.totalRegistros() > 0) {
        Query.primeiro();
        DbgF3->setCurrentIndex(modelo_->index(0, qMax(0, ColunaDestaque())));
    }
}

void TF3AjudaSql::Organiza() {
    if (!Query.ativo()) return;
    QHeaderView* cab = DbgF3->horizontalHeader();
    for (int i = 0; i < modelo_->columnCount(); ++i) {
        const int campo = modelo_->campoDaColuna(i);
        const QString nome = campo >= 0 ? Query.definicoes()[size_t(campo)].nome : QString();
        int k = 0;
        for (int j = 1; j <= 3 && !k; ++j)
            if (!Coluna(j).isEmpty() && nome.compare(Coluna(j), Qt::CaseInsensitive) == 0) k = j;
        // Only display columns with a share show; extra and key columns are read, not shown.
        const bool mostra = k > 0 && Largura(k) > 0;
        DbgF3->setColumnHidden(i, !mostra);
        if (mostra) cab->resizeSection(i, Largura(k));
    }
    // Each box as wide as its column; the first as wide as the grid when it is alone.
    EditF2->setFixedWidth(a_.coluna2.isEmpty() ? a_.largura + 50 : qMax(Largura(1), 40));
    EditF2Aux->setFixedWidth(qMax(Largura(2), 40));
    EditF2Aux1->setFixedWidth(qMax(Largura(3), 40));
    for (QToolButton* b : {ImSiga, ImAceitar, ImEditar, ImSaida}) b->setFixedWidth((a_.largura + 50) / 4 - 1);

    CorTituloGrade(DbgF3, CorMarinho, CorBranca, ColunaDestaque());
}

// The grid column of the search column highlighted, -1 when not shown.
int TF3AjudaSql::ColunaDestaque() const {
    int destaque = -1;
    for (int i = 0; i < modelo_->columnCount(); ++i) {
        const int campo = modelo_->campoDaColuna(i);
        if (campo >= 0 && Query.definicoes()[size_t(campo)].nome.compare(Coluna(destaque_), Qt::CaseInsensitive) == 0)
            destaque = i;
    }
    return destaque;
}

void TF3AjudaSql::EntraCaixa(int k) {
    PintaCaixa(Caixa(k), CorAmareloClaro);
    if (destaque_ == k) return;
    const QString texto = Caixa(k)->text();
    Abre(ComandoColuna(k, texto), k);
}

void TF3AjudaSql::Digitou(int k, const QString& texto) {
    // An emptied box lists the column again from its start.
    if (texto.isEmpty())
        Abre(k == 1 ? sqlAbertura_
                    : ComandoPesquisa(colunas_, a_.tabela, a_.filtro, QString(), QString(), Coluna(k),
                                      QStringLiteral(" limit 0,50")),
             k);
    else
        Abre(ComandoColuna(k, texto), k);
}

QString TF3AjudaSql::LeAlvo() const {
    if (a_.campo.valido() && a_.campo.consulta().ativo()) return a_.campo.comoTexto();
    if (a_.controle) {
        if (auto* cb = qobject_cast<QComboBox*>(a_.controle)) return cb->currentText();
        return a_.controle->property("text").toString();
    }
    return QString();
}

QString TF3AjudaSql::ValorChave() {
    const QModelIndex atual = DbgF3->currentIndex();
    if (!Query.ativo() || !atual.isValid() || !Query.vaiPara(atual.row() + 1)) return QString();
    const Campo chave = Query.campoSeExiste(a_.colunaChave);
    return chave.valido() ? chave.comoTexto() : QString();
}

TF3AjudaSql::Transferencia TF3AjudaSql::Transfere(const QString& valor) {
    if (a_.controle) {
        if (auto* cb = qobject_cast<QComboBox*>(a_.controle)) cb->setCurrentText(valor);
        else a_.controle->setProperty("text", valor);
        return Transferencia::Feita;
    }
    if (!a_.campo.valido()) return Transferencia::Feita;
    Consulta& dados = a_.campo.consulta();
    if (!dados.ativo()) return Transferencia::Falhou;
    if (OrigemCampo(a_.campo) == QLatin1String("R") && dados.estado() != EstadoConsulta::Insercao) {
        Mensagem(UsuarioLogado + QStringLiteral(" o campo [") + a_.campo.nome() +
                     QStringLiteral("] está definido pra não permitir alteração, sua solicitação não será efetivada."),
                 QStringLiteral("Atenção"), QStringLiteral("ERRO"));
        return Transferencia::Falhou;
    }
    // What the field cannot take (letters for a number, no date for a date)
    // is refused before the record is touched, named as the person reads the
    // field where the look-up was opened; the window stays open on the text,
    // to be corrected or another row chosen.
    if (!AceitaDigitado(a_.campo, valor, origem_, EditF2)) return Transferencia::Corrige;
    try {
        if (dados.estado() == EstadoConsulta::Navegacao) dados.edita();
        a_.campo.define(valor);
    } catch (const AbortoSilencioso&) {
        // The field's own check refused the value and has said so.
        return Transferencia::Falhou;
    }
    return Transferencia::Feita;
}

// A refused transfer hands nothing back: the caller would act on a value
// that did not reach its record.
void TF3AjudaSql::Entrega(const QString& valor) {
    const Transferencia t = Transfere(valor);
    if (t == Transferencia::Corrige) return;
    resultado_ = t == Transferencia::Feita ? valor : QString();
    accept();
}

void TF3AjudaSql::ImSigaClick() {
    if (!DbgF3->currentIndex().isValid()) return;
    Entrega(ValorChave());
}

void TF3AjudaSql::ImAceitarClick() { Entrega(EditF2->text()); }

void TF3AjudaSql::ImEditarClick() {
    if (!ImEditar->isEnabled() || a_.tabelaEditor.isEmpty()) return;
    QString valor;
    if (Query.ativo() && DbgF3->currentIndex().isValid() && Query.vaiPara(DbgF3->currentIndex().row() + 1)) {
        if (a_.tabela.contains(QLatin1String("senhagr"))) {
            const Campo recno = Query.campoSeExiste(u"recno");
            valor = recno.valido() ? recno.comoTexto() : QString();
        } else if (Query.quantidadeCampos() > 0) {
            valor = Query.campo(0).comoTexto();
        }
    }
    if (AbreTabelaCadastroGancho) AbreTabelaCadastroGancho(a_.tabelaEditor, QStringLiteral("M"), a_.direito, valor);
    Abre(sqlAtual_, destaque_);
}

void TF3AjudaSql::ImSaidaClick() {
    resultado_.clear();
    QDialog::reject();
}

void TF3AjudaSql::reject() { ImSaidaClick(); }

bool TF3AjudaSql::eventFilter(QObject* objeto, QEvent* evento) {
    for (int k = 1; k <= 3; ++k) {
        if (objeto != Caixa(k)) continue;
        if (evento->type() == QEvent::FocusIn) EntraCaixa(k);
        else if (evento->type() == QEvent::FocusOut) PintaCaixa(Caixa(k), CorBranca);
    }
    if (evento->type() == QEvent::KeyPress) return TrataTecla(objeto, static_cast<QKeyEvent*>(evento));
    return QDialog::eventFilter(objeto, evento);
}

bool TF3AjudaSql::TrataTecla(QObject* objeto, QKeyEvent* tecla) {
    const auto mods = tecla->modifiers() & (Qt::AltModifier | Qt::ControlModifier);
    const int k = tecla->key();
    if (k == Qt::Key_Escape || (mods == Qt::ControlModifier && k == Qt::Key_S)) {
        ImSaidaClick();
        return true;
    }
    if ((k == Qt::Key_Return || k == Qt::Key_Enter) || (mods == Qt::AltModifier && k == Qt::Key_S)) {
        ImSigaClick();
        return true;
    }
    if ((mods == Qt::AltModifier || mods == Qt::ControlModifier) && k == Qt::Key_A) {
        ImAceitarClick();
        return true;
    }
    if (mods == Qt::AltModifier && k == Qt::Key_E) {
        ImEditarClick();
        return true;
    }
    if (objeto == DbgF3) {
        if (k == Qt::Key_Up && DbgF3->currentIndex().row() <= 0) {
            EditF2->setFocus(Qt::OtherFocusReason);
            return true;
        }
        return false;
    }
    if (k == Qt::Key_Down) {
        DbgF3->setFocus(Qt::OtherFocusReason);
        if (!DbgF3->currentIndex().isValid() && modelo_->rowCount() > 0) DbgF3->setCurrentIndex(modelo_->index(0, 0));
        return true;
    }
    if (k == Qt::Key_Tab && objeto == EditF2) {
        if (EditF2Aux->isVisible()) EditF2Aux->setFocus(Qt::TabFocusReason);
        else DbgF3->setFocus(Qt::TabFocusReason);
        return true;
    }
    return false;
}
