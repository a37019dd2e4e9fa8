// The header's money entries (discount, surcharge), the refusal of value
// changes on a movement that already has financial rows, and the invoice
// number with its uniqueness checks.

#include "movement/EstMovDb.h"

#include "movement/CamposMovimento.h"
#include "core/Conversoes.h"
#include "core/Datas.h"
#include "movement/TiposMovimento.h"
#include "platform/sys/Apresentador.h"
#include "core/Direitos.h"
#include "core/Globais.h"
#include "core/Mensagem.h"
#include "core/Proceda.h"
#include "core/Sql.h"
#include "core/Validacoes.h"
#include "movement/ImpostosItens.h"
#include "movement/TiposMovimento.h"
#include "movement/TotaisMovimento.h"
#include "platform/db/Citacao.h"
#include "platform/sys/CoresPadrao.h"

namespace {

const QString Atencao_ = QStringLiteral("Atenção");

// Does not return, so whatever must be undone or refocused has to happen before the call. The
// message starts with the user's name, which is why the texts passed in begin with a space or a
// comma.
[[noreturn]] void Recusa(const QString& texto, const QString& titulo = Atencao_,
                         const QString& tipo = QStringLiteral("ERRO")) {
    Mensagem(UsuarioLogado + texto, titulo, tipo, 0, CorVermelha);
    AbortaSilenciosamente();
}

}  // namespace

// A closed RecPag counts as no payments, so the check holds only while that dataset is open on the
// document.
bool TEstoqueArq::TemFinanceiro() const { return RecPag.ativo() && !RecPag.vazio(); }

void TEstoqueArq::NaoAlteraComFinanceiro(Campo campo) {
    if (!TemFinanceiro()) return;
    // The pending edit is dropped and the focus moved before the refusal, since nothing after
    // Recusa runs.
    campo.consulta().cancela();
    if (tela.FocaGradeItens) tela.FocaGradeItens();
    Recusa(QStringLiteral(" não é possível alterar valores de um movimento que já tenha pagamentos associados ") +
           QStringLiteral("a ela, para tal é necessário excluir todos os pagamentos referentes a [") +
           TextoCampo(Venda, u"Numero") + QStringLiteral("] no módulo financeiro."));
}

void TEstoqueArq::VendaDescontoTotalSetText(Campo campo, const QString& texto) {
    // Refused before the field is touched; unlike NaoAlteraComFinanceiro, this leaves the header's
    // edit open.
    if (TemFinanceiro())
        Recusa(QStringLiteral(" não é possível ") +
               QStringLiteral("alterar valores de um movimento que já tenha pagamentos associados a ela, ") +
               QStringLiteral("para tal é necessário excluir todos os pagamentos referentes a [") +
               TextoCampo(Venda, u"Numero") + QStringLiteral("] no Módulo Financeiro."));
    // An empty text skips the check of the number and goes on to be stored through the conversion.
    if (!texto.trimmed().isEmpty()) ValidaValorPadrao(texto.trimmed(), QStringLiteral("Valor Desconto"), nullptr);
    // Storing it runs the column's validate: the total with the discount ceiling.
    campo.defineReal(TextoParaFloat(texto));
}

void TEstoqueArq::VendaAcrescimoTotalSetText(Campo campo, const QString& texto) {
    if (!texto.trimmed().isEmpty()) {
        ValidaValorPadrao(texto.trimmed(), QStringLiteral("Valor Acréscimo"), nullptr);
        // A negative surcharge is refused without a message, before anything is stored.
        if (TextoParaFloat(texto) < 0) AbortaSilenciosamente();
    }
    // Has to be stored first: the ICMS-ST call and the total below both read the surcharge back
    // from the field.
    campo.defineReal(TextoParaFloat(texto));
    const QString tipo = TextoCampo(Venda, u"tipo");
    const QString empresa = TextoCampo(Venda, u"empresa");
    const QString numero = TextoCampo(Venda, u"Numero");
    SomasLinhas s = SomaLinhasDocumento(tipo_.TabelaDetalhe, empresa, numero);
    // A failed run is logged by IcmsStDocumento; the total shown here is
    // worked out again, and stored, by the next line's save.
    const Dinheiro icmsSt = Dinheiro::deDouble(IcmsStDocumento(campo.comoTexto()).value_or(0));
    // The document's ICMS-ST replaces the sum of the lines only when it is above 0 and the company
    // has the option on; otherwise the lines' sum stands.
    if (icmsSt > Dinheiro() && ConfigAtiva(QStringLiteral("CalcularIcmsRetido"), empresa)) s.st = icmsSt;
    const Dinheiro acrescimo = DinheiroCampo(Venda, u"acrescimototal");
    const Dinheiro importacao = DinheiroCampo(Venda, u"importacao");
    const Dinheiro desconto = DinheiroCampo(Venda, u"descontototal");
    const Dinheiro total =
        tipo_.TextoTipo == QStringLiteral("Devolução para Fornecedor")
            ? acrescimo + importacao + s.ipi + s.linhas - desconto
            : s.st + acrescimo + s.ipi + CustosImportacao(tipo_.TabelaDetalhe, empresa, numero, tipo) + importacao +
                  s.linhas - desconto;
    Venda.campo(u"total").defineReal(total.paraDouble());
}

void TEstoqueArq::VendaNFSetText(Campo campo, const QString& texto) {
    // Keeps the digits and pads them to six: "12-3" becomes "000123".
    const QString candidato = ZerosEsquerda(TextoParaInteiro(SoNumeros(texto).trimmed()), 6);
    // Taken before any branch writes the field, so the former number is kept even when the entry
    // is being cleared.
    if (Venda.estado() == EstadoConsulta::Edicao) NotaAnterior = TextoCampo(Venda, u"nf");
    if (texto.trimmed().isEmpty()) {
        campo.define(QString());
        return;
    }
    // A header without a type yet falls back on the type the data module is working with.
    const QString tipo = TextoCampo(Venda, u"tipo").isEmpty() ? tipo_.TipoMovimento : TextoCampo(Venda, u"tipo");
    const QString modelo = TextoCampo(Venda, u"modelo");
    const QString empresa = TextoCampo(Venda, u"empresa");
    const QString numero = TextoCampo(Venda, u"Numero");
    Conexao& rede = FormProceda->ZelvarRede;
    if (!TipoEm(tipo, QStringLiteral("2479BCFS")) &&
        (modelo == QLatin1String("55") || modelo == QLatin1String("65"))) {
        // Model 65 matches only rows with "65" at characters 21 and 22 of danfe, while model 55
        // also accepts rows whose danfe is null or empty.
        const QString condicao = modelo == QLatin1String("55")
                                     ? QStringLiteral("(danfe is null or danfe='' or SUBSTRING(danfe, 21, 2)='55')")
                                     : QStringLiteral("(SUBSTRING(danfe, 21, 2)='65')");
        Consulta fiscal(&rede);
        // This table is searched with eight digits, so "000123" is looked up as "00000123".
        if (AbreTabela(fiscal, rede, QStringLiteral("danfe"), QStringLiteral("recno,numero,notafiscal"),
                       QStringList{QStringLiteral("empresa"), QStringLiteral("notafiscal")},
                       QStringList{empresa, ZerosEsquerda(TextoParaInteiro(candidato), 8)}, condicao)) {
            const QString outro = fiscal.campo(u"numero").comoTexto();
            // A row of this same document is no clash. While the header has no number, its own row
            // cannot be told from another's, so any match is refused.
            if ((!outro.isEmpty() && outro != numero) || numero.isEmpty()) {
                campo.define(QString());
                if (tela.FocaGradeCabecalho) tela.FocaGradeCabecalho();
                Recusa(QStringLiteral(", este número de nota fiscal [") + fiscal.campo(u"notafiscal").comoTexto() +
                           QStringLiteral("] já existe no documento [") + outro +
                           QStringLiteral("], no arquivo de danfe, esse número não pode ser atribuído a essa ") +
                           QStringLiteral("movimentação !!!"),
                       QStringLiteral("Atenção !!!"));
            }
        }
        // For these models danfe alone decides, and the search of venda and os below is skipped.
        campo.define(candidato);
        return;
    }
    const QString recno = TextoCampo(Venda, u"recno");
    for (const char* tabela : {"venda", "os"}) {
        Consulta outro(&rede);
        if (!AbreTabela(outro, rede, QLatin1String(tabela), QStringLiteral("recno,numero"),
                        QStringList{QStringLiteral("empresa"), QStringLiteral("nf")}, QStringList{empresa, candidato}))
            continue;
        for (outro.primeiro(); !outro.eof(); outro.proximo()) {
            const QString numeroOutro = outro.campo(u"numero").comoTexto();
            // The document's own row, known by its recno or its number, does not count as a
            // repetition.
            if (outro.campo(u"recno").comoTexto() == recno || numeroOutro == numero) continue;
            // Here a repeated number is the user's choice, unlike the danfe check. The question is
            // asked once, for the first clash found, and either answer ends the search.
            if (Mensagem(UsuarioLogado + QStringLiteral(", número da nota fiscal já existe no documento [") + numeroOutro +
                             QStringLiteral("], tem certeza que quer repetir ?"),
                         QStringLiteral("Atenção !!!"), QStringLiteral("?"), 0, CorAmarela) == QLatin1String("SIM")) {
                campo.define(candidato);
            } else {
                campo.define(QString());
                if (tela.SelecionaColuna) tela.SelecionaColuna(QStringLiteral("nf"));
            }
            return;
        }
    }
    campo.define(candidato);
}
