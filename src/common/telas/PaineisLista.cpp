/*
 * Builds the capture and search panels and the small widgets that list screens place around a
 * grid, and handles the row being edited in the list's query. The panel makers return plain
 * structs of pointers whose widgets belong to the panel, so copying a struct is cheap and owns
 * nothing. Both panels start hidden, and their "Executar" button is left for the caller to
 * connect. BuscaNaLista reads the search panel and either moves the query to a row or returns a
 * where clause. TerminaPendente and FechaLista settle an unfinished row before the query is used
 * further or closed.
 */
#include "common/telas/PaineisLista.h"

#include "common/PesquisaF3.h"
#include "core/Conversoes.h"
#include "core/Globais.h"
#include "core/Mensagem.h"
#include "platform/db/Consulta.h"
#include "platform/sys/Apresentador.h"
#include "platform/sys/CoresPadrao.h"

#include <QBoxLayout>
#include <QFormLayout>
#include <QGroupBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

QLineEdit* Edit(const QString& nome, QWidget* pai) {
    auto* e = new QLineEdit(pai);
    e->setObjectName(nome);
    return e;
}

// "Executar" and "Saída" at the panel's foot.
void Botoes(QGroupBox* painel, QFormLayout* f, const QString& prefixo, QPushButton*& siga, QPushButton*& saida) {
    siga = new QPushButton(QStringLiteral("Executar"), painel);
    siga->setObjectName(prefixo + QStringLiteral("Siga"));
    siga->setToolTip(QStringLiteral("Executar"));
    saida = new QPushButton(QStringLiteral("Saída"), painel);
    saida->setObjectName(prefixo + QStringLiteral("Saida"));
    saida->setToolTip(QStringLiteral("Saída"));
    auto* b = new QHBoxLayout;
    b->addStretch();
    b->addWidget(siga);
    b->addWidget(saida);
    f->addRow(b);
    // The edits keep their text while hidden, so a reopened panel still shows the last criteria.
    QObject::connect(saida, &QPushButton::clicked, painel, &QWidget::hide);
    painel->hide();
}

}  // namespace

PainelCaptura CriaPainelCaptura(QWidget* pai) {
    PainelCaptura p;
    p.painel = new QGroupBox(QStringLiteral("Capturar produtos cadastro estoque"), pai);
    p.painel->setObjectName(QStringLiteral("PnCaptura"));
    auto* f = new QFormLayout(p.painel);
    p.grupo = Edit(QStringLiteral("CapturaGrupo"), p.painel);
    p.subGrupo = Edit(QStringLiteral("CapturaSubGrupo"), p.painel);
    p.descricao = Edit(QStringLiteral("CapturaDescricao"), p.painel);
    p.fornecedor = Edit(QStringLiteral("CapturaFornecedor"), p.painel);
    f->addRow(QStringLiteral("Grupo"), p.grupo);
    f->addRow(QStringLiteral("Sub Grupo"), p.subGrupo);
    f->addRow(QStringLiteral("Descrição"), p.descricao);
    f->addRow(QStringLiteral("Fornecedor"), p.fornecedor);
    Botoes(p.painel, f, QStringLiteral("Captura"), p.siga, p.saida);
    // Pairs each edit that has a pick list with the table and column the list is taken from; the
    // description has none.
    const struct {
        QLineEdit* edit;
        const char *tabela, *coluna;
    } listas[] = {{p.grupo, "grupo", "descricao"}, {p.subGrupo, "subgrupo", "descricao"}, {p.fornecedor, "fornec", "fantasia"}};
    // The slot copies l, since the array is gone once this function returns; the string literals
    // and the edits outlive it.
    for (const auto& l : listas)
        QObject::connect(l.edit, &QLineEdit::returnPressed, l.edit, [l] {
            // The exception must end here, because Qt does not support exceptions leaving a slot
            // through the signal that called it.
            try {
                // The position is the edit's lower left corner in its parent's coordinates: an
                // edit at y 40 with height 24 gives 64.
                PesquisaCombo(QLatin1String(l.tabela), QStringLiteral("rede"), QLatin1String(l.coluna), QString(), 250,
                              l.edit->x(), l.edit->y() + l.edit->height(), 200, l.edit);
            } catch (const AbortoSilencioso&) {
            }
        });
    // Enter here opens no list and only moves the focus to the subgroup.
    QObject::connect(p.descricao, &QLineEdit::returnPressed, p.subGrupo, [s = p.subGrupo] { s->setFocus(); });
    return p;
}

PainelBusca CriaPainelBusca(QWidget* pai, const QString& nomeInicial, const QString& nomeFinal) {
    PainelBusca p;
    p.painel = new QGroupBox(QStringLiteral("Localizar produto"), pai);
    p.painel->setObjectName(QStringLiteral("PnBusca"));
    auto* f = new QFormLayout(p.painel);
    p.numero = Edit(QStringLiteral("BuscaNumero"), p.painel);
    p.codigo = Edit(QStringLiteral("BuscaCodigo"), p.painel);
    p.descricao = Edit(QStringLiteral("BuscaDescricao"), p.painel);
    p.inicial = Edit(nomeInicial, p.painel);
    p.final_ = Edit(nomeFinal, p.painel);
    f->addRow(QStringLiteral("Ítem número"), p.numero);
    f->addRow(QStringLiteral("Código"), p.codigo);
    f->addRow(QStringLiteral("Descrição"), p.descricao);
    f->addRow(QStringLiteral("Ítem inicial"), p.inicial);
    f->addRow(QStringLiteral("Ítem final"), p.final_);
    Botoes(p.painel, f, QStringLiteral("Busca"), p.siga, p.saida);
    // The slots below copy this list and the struct, both of which are local to this function.
    const QList<QLineEdit*> todas{p.codigo, p.numero, p.descricao, p.inicial, p.final_};
    // textEdited fires only for the user's typing, so the clear() calls do not set off the other
    // slots in turn.
    for (QLineEdit* fonte : todas)
        QObject::connect(fonte, &QLineEdit::textEdited, fonte, [fonte, todas, p] {
            // The two range ends do not empty each other: typing in inicial clears number, code
            // and description but keeps final_, while typing in codigo clears the other four.
            const bool faixa = fonte == p.inicial || fonte == p.final_;
            for (QLineEdit* e : todas)
                if (e != fonte && !(faixa && (e == p.inicial || e == p.final_))) e->clear();
        });
    return p;
}

QString BuscaNaLista(Consulta& lista, const PainelBusca& b) {
    const struct {
        QLineEdit* edit;
        const char *campo, *nome;
    } criterios[] = {{b.numero, "recno", "número do ítem"}, {b.codigo, "codigo", "código"}, {b.descricao, "descricao", "descrição"}};
    // The order sets the priority: item number, then code, then description. The first one filled
    // decides alone.
    for (const auto& c : criterios) {
        const QString valor = c.edit->text().trimmed();
        if (valor.isEmpty()) continue;
        if (!lista.localiza(QLatin1String(c.campo), valor, LocalizaSemCaixa))
            Mensagem(UsuarioLogado + QStringLiteral(", ") + QString::fromUtf8(c.nome) + QStringLiteral(" [") + valor +
                         QStringLiteral("] não encontrado verifique !!!"),
                     QStringLiteral("Atenção"), QStringLiteral("OK"), 0, CorVermelha, 0, 0, c.edit);
        // Found or not, the result is empty and the range is not looked at; the caller cannot tell
        // the two cases apart from it.
        return QString();
    }
    // Either end may be missing. With 5 and 9 the result is " where recno>='5' and recno<='9'";
    // with only 9 it is " where recno<='9'"; with neither it is empty. The leading blank lets it
    // be appended straight to a select.
    QStringList partes;
    if (!b.inicial->text().trimmed().isEmpty()) partes << QStringLiteral("recno>=") + Aspas(b.inicial->text().trimmed());
    if (!b.final_->text().trimmed().isEmpty()) partes << QStringLiteral("recno<=") + Aspas(b.final_->text().trimmed());
    return partes.isEmpty() ? QString() : QStringLiteral(" where ") + partes.join(QStringLiteral(" and "));
}

QPushButton* BotaoLista(const QString& texto, const QString& nome, const QString& dica, QWidget* pai) {
    auto* b = new QPushButton(texto, pai);
    b->setObjectName(nome);
    b->setToolTip(dica);
    return b;
}

// With dono as context the connection ends when dono is destroyed, so acao may use its members.
// ExecutaSemAborto wraps each click.
void LigaAcao(QPushButton* botao, QObject* dono, std::function<void()> acao) {
    QObject::connect(botao, &QPushButton::clicked, dono, [acao = std::move(acao)] { ExecutaSemAborto(acao); });
}

QComboBox* LinhaEmpresa(QBoxLayout* raiz, QWidget* pai) {
    auto* topo = new QHBoxLayout;
    topo->addWidget(new QLabel(QStringLiteral("Empresa"), pai));
    auto* empresa = new QComboBox(pai);
    empresa->setObjectName(QStringLiteral("CbEmpresa"));
    empresa->setMinimumWidth(260);
    topo->addWidget(empresa);
    topo->addStretch();
    raiz->addLayout(topo);
    return empresa;
}

void BarraBotoes(QBoxLayout* raiz, const QList<QPushButton*>& esquerda, const QList<QPushButton*>& direita) {
    auto* botoes = new QHBoxLayout;
    // The stretch between the two groups takes up the spare width, which keeps direita at the
    // right edge.
    for (QPushButton* b : esquerda) botoes->addWidget(b);
    botoes->addStretch();
    for (QPushButton* b : direita) botoes->addWidget(b);
    raiz->addLayout(botoes);
}

QLabel* RodapeLista(QBoxLayout* raiz, const QString& texto, QWidget* pai) {
    auto* rodape = new QLabel(texto, pai);
    rodape->setObjectName(QStringLiteral("Rodape"));
    rodape->setStyleSheet(QStringLiteral("color:#000080; font-weight:bold;"));
    raiz->addWidget(rodape);
    return rodape;
}

bool EdicaoPendente(const Consulta& lista) {
    return lista.estado() == EstadoConsulta::Edicao || lista.estado() == EstadoConsulta::Insercao;
}

// True means that no row is pending any more, whether there was none, it was cancelled for its
// blank description, or it was stored. The query must have a descricao field when a row is
// pending.
bool TerminaPendente(Consulta& lista) {
    if (!EdicaoPendente(lista)) return true;
    if (lista.campo(u"descricao").comoTexto().trimmed().isEmpty()) {
        lista.cancela();
        return true;
    }
    // On failure the row is not cancelled, so the user can correct it and try again.
    if (lista.grava()) return true;
    Mensagem(UsuarioLogado + QStringLiteral(", o item em edição não foi gravado: ") + lista.erro().mensagem +
                 QStringLiteral(" !!!"),
             QStringLiteral("Atenção"), QStringLiteral("OK"), 0, CorVermelha);
    return false;
}

void FechaLista(Consulta& lista) {
    // The pending row is cancelled first, without a message, so that closing does not meet an open
    // edit.
    if (EdicaoPendente(lista)) lista.cancela();
    lista.fecha();
}
