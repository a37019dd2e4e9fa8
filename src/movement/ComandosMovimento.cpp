/*
 * Decides, from values the caller hands in, whether a document command may go ahead and which
 * message goes with the answer. Deletion is the main case: PlanejaExclusao turns the state of the
 * screen into one step, one text and a focus, and deletes nothing itself. TemNotaEletronica
 * queries the database, and its answer is the `notaEletronica` that the plan takes in. The
 * remaining functions only test a condition or build a text.
 */
#include "movement/ComandosMovimento.h"

#include "core/Conversoes.h"
#include "core/Direitos.h"
#include "core/Sql.h"

bool InsercaoPermitida(bool vazio, bool incluirHabilitado, bool incluirVisivel) {
    return vazio && incluirHabilitado && incluirVisivel;
}

bool TemNotaEletronica(const QString& nf) {
    const QString numero = nf.trimmed();
    if (numero.isEmpty()) return false;
    // The invoice number is kept in `danfe` padded to eight digits; "000" in
    // front of the header's text only matches a header that kept its zeros,
    // so both forms are looked for, lest a movement with an invoice be
    // deleted.
    QStringList formas{QStringLiteral("000") + numero};
    // "123" is searched as '000123' and '00000123'; for "12345" both forms are the same
    // '00012345', which the `in` list tolerates.
    if (numero.size() < 8) formas << numero.rightJustified(8, u'0');
    QStringList aspas;
    for (const QString& f : formas) aspas << Aspas(f);
    // A query that fails protects the movement as a found invoice would.
    return ExisteLinha(QStringLiteral("select recno from danfe where notafiscal in (") + aspas.join(u',') +
                       QStringLiteral(") limit 0,1")) != Existencia::Nao;
}

// The first check that applies returns, so their order decides which message the user gets.
PlanoExclusao PlanejaExclusao(const DadosExclusao& d) {
    PlanoExclusao p;
    // Tested before the disabled button, so lines of a movement with payments are refused with a
    // message even when the button is off.
    if (d.linhas && d.temReceber && !TemDireito(QStringLiteral("VendaMudaVendaPaga"))) {
        p.passo = PassoExclusao::Recusa;
        p.focoItens = true;
        p.mensagem = QStringLiteral(" não é possível ") +
                     QStringLiteral("excluir itens pois já existem pagamentos associados a esta Nota, ") +
                     QStringLiteral("para tal é necessário excluir todos os pagamentos referentes a [") + d.numero +
                     QStringLiteral("] no Módulo Financeiro.");
        return p;
    }
    // The plan still holds its default step, Nada, with no text.
    if (!d.excluirHabilitado) return p;
    if (d.notaEletronica) {
        p.passo = PassoExclusao::Recusa;
        p.mensagem = QStringLiteral(" não é possível excluir este ") +
                     QStringLiteral("movimento pois existe Nota Fiscal Eletrônica associada, ") +
                     QStringLiteral("será necessário fazer o cancelamento da nota !!!");
        return p;
    }
    // Asked only when the header is deleted. It comes before the empty-grid test and does not look
    // at `confirma`, so the linked movement is announced even with confirmations turned off.
    if (!d.linhas && (d.placa.contains(u"SI") || d.placa.contains(u"EI"))) {
        p.passo = PassoExclusao::PerguntaVinculo;
        p.mensagem = QStringLiteral(", será excluído também o movimento [") + d.placa + u']' +
                     QStringLiteral(" vinculado a [") + d.numero + QStringLiteral("] confirma ?");
        return p;
    }
    if (d.gradeVazia) {
        p.passo = PassoExclusao::Vazio;
        p.focoItens = d.linhas;
        p.mensagem = QStringLiteral(" não existem dados para excluir !!!");
        return p;
    }
    if (d.confirma) {
        p.passo = PassoExclusao::Pergunta;
        p.mensagem = QStringLiteral(", deseja excluir ") + (d.linhas ? d.descricao : d.numero) + QStringLiteral(" ?");
        return p;
    }
    p.passo = PassoExclusao::Exclui;
    return p;
}

QString RecusaHistorico(const QString& tipo) {
    // The kind must match one of these texts exactly, accents and case included.
    if (tipo == u"Orçamento" || tipo == u"Pré-Pedido" || tipo == u"Nova Versão")
        return QStringLiteral(" não é possível existir Histórico de Orçamento ou Pré-Pedido !!!");
    return QString();
}

QString PerguntaSaida(const QString& usuario) {
    return QStringLiteral("Deseja Sair do Movimento de Estoque ") + usuario + u'?';
}

QString PerguntaSaidaEsc() {
    return QStringLiteral(", deseja sair do módulo de movimentação ") + QStringLiteral("de estoque ?");
}
