// The checks a movement line passes before it is written, in the order the
// user meets them, and the values the save derives from the line's rates.
// Every refusal comes before the line's unit of work, so that a refused line
// stays in the grid with what the user typed and nothing has been written.

#include "movement/RegrasLinha.h"
#include "movement/CamposConsulta.h"

#include "common/RotinasSql.h"
#include "core/Conversoes.h"
#include "core/Direitos.h"
#include "core/Datas.h"
#include "core/Empresas.h"
#include "core/Globais.h"
#include "core/Mensagem.h"
#include "core/MudancasCadastro.h"
#include "core/Numeros.h"
#include "core/Proceda.h"
#include "core/Sql.h"
#include "finance/LimiteCredito.h"
#include "movement/EstMovDb.h"
#include "movement/ImpostosItens.h"
#include "movement/TiposMovimento.h"
#include "platform/db/Conexao.h"
#include "platform/sys/Apresentador.h"
#include "platform/sys/CoresPadrao.h"
#include "schema/CarregaConfigLocal.h"
#include "schema/CarregaConfiguracao.h"

#include <QDate>
#include <QLocale>

#include <algorithm>
#include <optional>

using campos::N;
using campos::T;

namespace {

const QString Atencao_ = QStringLiteral("Atenção");
const QString Incorreta = QStringLiteral("Operação Incorreta !!!");
const QString Ok = QStringLiteral("OK");

Conexao& rede() { return FormProceda->ZelvarRede; }

// False covers both a read that failed and one that found no row, so callers cannot tell the two
// apart; after true the query stands on its first row.
bool abre(Consulta& q, const QString& sql) { return AbreSql(q, rede(), sql) && q.ativo() && !q.vazio(); }

// Brings a money value to two places by the method the configuration picks. The line total, the
// unit discount and the IPI value pass through here, while the surcharge and commission values are
// written without it. A new calculation that must agree with a stored total has to apply it at the
// same points.
double aproxima(double v) {
    return ConfigGlobal.metodoaproximacao == QLatin1String("A") ? Arredonda2(v) : TruncaCasas(2, v);
}

// Up to 15 significant digits with a decimal comma and no padding zeros, so 2.5 reads "2,5"; meant
// for quantities and percentages in messages, while amounts there are formatted with fixed
// decimals.
QString numeroTexto(double v) { return QLocale(QLocale::Portuguese, QLocale::Brazil).toString(v, 'g', 15); }

// A refusal of the save: the column is selected, the message shown, the
// item grid takes the focus and the save ends there.
[[noreturn]] void recusa(TEstoqueArq& arq, const QString& texto, const QString& titulo, const QString& coluna = QString()) {
    if (!coluna.isEmpty() && arq.tela.SelecionaColuna) arq.tela.SelecionaColuna(coluna);
    Mensagem(texto, titulo, Ok, 0, CorVermelha);
    if (arq.tela.FocaGradeItens) arq.tela.FocaGradeItens();
    // The [[noreturn]] above rests on this call not coming back. Code that follows a recusa can
    // therefore take its check as passed.
    AbortaSilenciosamente();
}

// The line total the save will write: (quantity − real quantity) × days ×
// (price + surcharge − unit discount), or the typed total.
double totalDaLinha(TEstoqueArq& arq, const Consulta& linha) {
    // A typed total is returned as it stands: quantity, days, price and rounding play no part in
    // it.
    if (arq.TotalDigitado) return N(linha, u"Total");
    const double preco = N(linha, u"PrecoVenda");
    // With a price, the percentage decides and the stored unit discount is ignored: price 10 and
    // Desconto 5 give 0.50. Without a price there is nothing to take a percentage of, so the
    // stored value is used. The save further down writes VlDesconto by the same rule, and the two
    // must stay alike.
    const double vlDesconto = preco > 0 ? aproxima(preco * N(linha, u"Desconto") / 100) : N(linha, u"VlDesconto");
    const QString dias = T(linha, u"dias");
    // Rounding of the product happens once, at the end; the surcharge enters unrounded. With Qtde
    // 5, qtd_cancelado 1, 3 days, price 10, Acrescimo 10 and Desconto 5 this is (5 − 1) × 3 × (10
    // + 1 − 0.50) = 126. Empty days count as 1, so a line without them is not multiplied down to
    // zero.
    return aproxima((N(linha, u"Qtde") - N(linha, u"qtd_cancelado")) * double(dias.isEmpty() ? 1 : TextoParaInteiro(dias)) *
                    (preco + preco * N(linha, u"Acrescimo") / 100 - vlDesconto));
}

// The return limit against the customer's last sale; true when within it.
bool dentroDoLimiteDevolucao(TEstoqueArq& arq, Consulta& linha) {
    // The limit holds for these two kinds of movement, recognised by their text, so renaming a
    // kind would switch its check off. A percentage of zero means no limit is configured.
    const QString nome = arq.tipo().TextoTipo;
    const double percentual = ConfigGlobal.percentualdevolucaoconsignacao;
    if ((nome != QStringLiteral("Devolução do Cliente") && nome != QStringLiteral("Devolução Venda Consignada")) ||
        percentual == 0)
        return true;
    Consulta& venda = arq.Venda;
    const QString cliente = Aspas(T(venda, u"cliente"));
    // The last sale is the type 1 row with the highest numero for this customer; its date is not
    // looked at.
    const QString sql = nome == QStringLiteral("Devolução Venda Consignada")
                            ? QStringLiteral("select total,numero,tipo from venda where tipo=") + Aspas(QStringLiteral("1")) +
                                  QStringLiteral(" and cliente=") + cliente + QStringLiteral(" order by numero desc limit 0,1")
                            : QStringLiteral("select total,numero,tipo from venda where tipo=1 and Cliente=") + cliente +
                                  QStringLiteral(" order by numero desc limit 0,1");
    Consulta ultima(&rede());
    // Without an earlier sale, or with one whose total is not positive, there is nothing to
    // measure against and the return passes.
    if (!abre(ultima, sql) || N(ultima, u"total") <= 0) return true;
    const double limite = N(ultima, u"total") * percentual / 100;
    // The header total already holds what a changed line stored: only its
    // new total counts, not both.
    double cabecalho = N(venda, u"total");
    // Example: the header holds 80, of which this line stored 30, and the line now comes to 50.
    // The amount compared is 80 − 30 + 50 = 100, not 130. An inserted line has nothing stored yet,
    // so the header total is taken whole.
    if (linha.estado() == EstadoConsulta::Edicao) {
        Consulta antes(&rede());
        if (abre(antes, QStringLiteral("select total from ") + arq.tipo().TabelaDetalhe + QStringLiteral(" where recno=") +
                            Aspas(T(linha, u"recno"))))
            cabecalho -= N(antes, u"total");
    }
    // The half cent absorbs floating-point residue at the limit: with a last sale of 1000 and 10
    // %, the limit is 100, so 100.00 passes and 100.01 is refused.
    if (limite + 0.005 >= totalDaLinha(arq, linha) + cabecalho) return true;
    Mensagem(UsuarioLogado + QStringLiteral(" o total da Devolução não pode exceder ") + numeroTexto(percentual) +
                 QStringLiteral(" % da última venda ") + T(ultima, u"numero") + QStringLiteral(" R$ ") +
                 QLocale(QLocale::Portuguese, QLocale::Brazil).toString(N(ultima, u"total"), 'f', 2),
             QStringLiteral("Atenção !!!"), Ok, 0, CorVermelha);
    // This function only tells the user; cancelling, moving the focus and ending the save are left
    // to the caller.
    return false;
}

// The ICMS-ST data of the states that a product charged with ICMS-ST needs;
// only warns.
void avisosIcmsSubstituicao(TEstoqueArq& arq, const Consulta& produto) {
    // Type 1 is always looked at, type 2 only when MetodoIcmsSubstituicao is on, and either way
    // only for a product flagged "T". When this returns early, EstadoParticipante keeps whatever
    // it held before.
    const QString tipo = T(arq.Venda, u"tipo");
    if (!(tipo == QLatin1String("1") || (tipo == QLatin1String("2") && MetodoIcmsSubstituicao)) ||
        T(produto, u"CobrarIcmsSubstituicao") != QLatin1String("T"))
        return;
    const bool compra = tipo == QLatin1String("2");
    Consulta parte(&rede());
    abre(parte, QStringLiteral("select estado from ") + (compra ? QStringLiteral("fornec") : QStringLiteral("cliente")) +
                    QStringLiteral(" where fantasia=") + Aspas(T(arq.Venda, u"cliente")));
    // A side effect beyond the warnings: the other party's state is kept on arq, even when the
    // company's own state is the one used below.
    arq.EstadoParticipante = T(parte, u"estado");
    const auto aviso = [](const QString& texto) { Mensagem(UsuarioLogado + texto, Atencao_, Ok, 0, CorAmarela); };
    const QString empresa = FormProceda->EstadoEmpresa.trimmed();
    if (empresa.isEmpty())
        aviso(QStringLiteral(" o estado da sua empresa está em branco, entre na função de configuração e defina, ") +
              (compra ? QStringLiteral("vou assumir o estado do fornecedor [ ") : QStringLiteral("vou assumir o estado do cliente [ ")) +
              arq.EstadoParticipante + QStringLiteral(" ] !!!"));
    // The company's state comes first and the other party's is the fallback, which is what the
    // warning just above announces.
    const QString estado = ValorPadrao(empresa, arq.EstadoParticipante);
    Consulta e(&rede());
    if (!abre(e, QStringLiteral("select mva,icmscompra from estado where descricao=") + Aspas(estado))) {
        aviso(QStringLiteral(" o estado [") + estado +
              QStringLiteral("] não foi encontrado na tabela de estados não será possível calcular o icms substituição !!!"));
        return;
    }
    // Both rates are tested independently, so a state with the two at zero gives two warnings.
    if (N(e, u"mva") == 0)
        aviso(QStringLiteral(" o valor do MVA para o estado [") + estado +
              QStringLiteral("] está zerado não será possível calcular o icms substituição !!!"));
    if (N(e, u"icmscompra") == 0)
        aviso(QStringLiteral(" o valor do Icms compra para o estado [") + estado +
              QStringLiteral("] está zerado não será possível calcular o icms substituição !!!"));
}

// The look-ups the checks below make for this line (its tax code, its
// unit, whether its product has a size/colour grid), as columns of the
// product's read: the save asks the server once for all of them.  Each
// comes with the key it was asked with, so that a check whose key changed
// meanwhile reads as before; a table this database lacks is left to the
// check's own read.
QString consultasJuntas(const Consulta& linha, const QString& empresaLinha) {
    Conexao& r = rede();
    // Each piece starts with its own comma because the caller appends the result straight after
    // the fixed columns of its select. Any piece can then be absent without breaking the
    // statement.
    QString colunas;
    const QString sittrib = T(linha, u"sittrib");
    if (!sittrib.isEmpty() && ExisteCampo(r, QStringLiteral("tributo"), QStringLiteral("codigo")))
        colunas += QStringLiteral(",") + Aspas(sittrib) + QStringLiteral(" as zv_sittrib,exists(select 1 from tributo where codigo=") +
                   Aspas(sittrib) + QStringLiteral(") as zv_tributo");
    if (ExisteCampo(r, QStringLiteral("unidade"), QStringLiteral("descricao")) &&
        ExisteCampo(r, QStringLiteral("unidade"), QStringLiteral("unidade"))) {
        const QString unidade = Aspas(T(linha, u"Unidade"));
        // Three columns travel together: the unit asked for, whether it exists, and the base unit
        // it maps to. The asked unit is selected back as a literal so that the reader can compare
        // it with the line's unit at the moment of use.
        colunas += QStringLiteral(",") + unidade + QStringLiteral(" as zv_unidade,exists(select 1 from unidade where descricao=") +
                   unidade + QStringLiteral(") as zv_temunidade,(select u.unidade from unidade u where u.descricao=") + unidade +
                   QStringLiteral(" limit 1) as zv_unidadebase");
    }
    if (ExisteCampo(r, QStringLiteral("grade"), QStringLiteral("id_estoque"))) {
        // The company the save gives the line when it has none.
        const QString codigo = Aspas(T(linha, u"Codigo")), empresa = Aspas(empresaLinha);
        // The grid hangs from the product's recno, not from its code, hence the inner select by
        // code and company. If no such product exists the inner select is null, nothing matches it
        // and zv_grade comes back as 0. Two keys are returned here because the answer depends on
        // both code and company.
        colunas += QStringLiteral(",") + codigo + QStringLiteral(" as zv_gradecodigo,") + empresa +
                   QStringLiteral(" as zv_gradeempresa,exists(select 1 from grade g where g.id_estoque=(select e.recno from estoque e "
                                  "where e.codigo=") +
                   codigo + QStringLiteral(" and e.empresa=") + empresa + QStringLiteral(" limit 1)) as zv_grade");
    }
    // And the count of what other workstations changed, for the kept values
    // the save's taxes take.
    return colunas + ColunaMudancasCadastro(r);
}

}  // namespace

// Gives the answer that came along with the product's read, or nullopt when it cannot be used: a
// column left out of the select, no row, or a key different from the one asked about. If the read
// was made for code "A" and the line now holds "B", the caller gets nullopt and must do its own
// read. Nullopt therefore means "not known" and must not be taken as false. The key is compared as
// exact text, case included.
std::optional<bool> respostaJunta(const Consulta& produto, QStringView coluna, const QString& chave, QStringView resposta) {
    const Campo c = produto.campoSeExiste(coluna), r = produto.campoSeExiste(resposta);
    if (!c.valido() || !r.valido() || produto.vazio() || c.comoTexto() != chave) return std::nullopt;
    return r.comoTexto() == QLatin1String("1");
}

// The screen's answer wins when it supplies one. Without it, a column counts as visible when the
// active detail query has that field, and as hidden when there is no active detail query.
bool TEstoqueArq::ColunaItemVisivel(const QString& coluna) const {
    if (tela.ColunaItemVisivel) return tela.ColunaItemVisivel(coluna);
    return DetalheAtivo && DetalheAtivo->ativo() && DetalheAtivo->temCampo(coluna);
}

// Ends the action when the header has no natureza, but only for kinds of movement that show the
// field and when the configuration demands it. A normal return means the caller may go on. It
// looks at the header alone; the natureza of a line is checked against its table in
// ValidaLinhaAntesGravar.
void TEstoqueArq::TestaCFOP() {
    if (!tipo_.NaturezaVisivel || !ConfigGlobal.cfopobrigatorio) return;
    if (!T(Venda, u"natureza").isEmpty()) return;
    Mensagem(UsuarioLogado + QStringLiteral(" a natureza não pode ficar em branco, ") +
                 QStringLiteral("você pode definir na configuração se esse campo deve ser obrigatório !!!"),
             Atencao_, QStringLiteral("ERRO"), 0, CorVermelha);
    if (tela.FocaGradeCabecalho) tela.FocaGradeCabecalho();
    AbortaSilenciosamente();
}

// Returns normally only when the line may be written; a refusal leaves through
// AbortaSilenciosamente instead. On the way it fills fields of linha (description, detailed text,
// surcharge, discount, total, IPI, commission), so the caller must write linha after this call and
// not from values copied before it. When produtoLido is given, the product is read into it and
// remains there for the caller; when null, a local query is used.
void ValidaLinhaAntesGravar(TEstoqueArq& arq, Consulta& linha, Consulta* produtoLido) {
    Consulta& venda = arq.Venda;
    const QString nome = arq.tipo().TextoTipo, tabela = arq.tipo().TabelaDetalhe;
    const QString codigo = T(linha, u"codigo"), tipoCab = T(venda, u"tipo");
    // A line without a company of its own is treated as belonging to the header's for the tax code
    // look-up, the grid look-up and the IPI base setting.
    const QString empresaLinha = ValorPadrao(T(linha, u"empresa"), T(venda, u"empresa"));
    const bool nova = linha.estado() == EstadoConsulta::Insercao;

    if (codigo.isEmpty())
        recusa(arq, UsuarioLogado + QStringLiteral(" código do Produto não pode Ficar em Branco !!!"), Incorreta, QStringLiteral("codigo"));
    Consulta proprio(&rede());
    Consulta& produto = produtoLido ? *produtoLido : proprio;
    if (!abre(produto, QStringLiteral("select recno,saldo,descricao,detalhada,unidade,precominimo,CobrarIcmsSubstituicao,"
                                      "tipoproduto,codigo,empresa") +
                           consultasJuntas(linha, empresaLinha) + QStringLiteral(" from estoque where Codigo=") +
                           Aspas(codigo) + QStringLiteral(" and Empresa=") + Aspas(T(venda, u"empresa"))))
        recusa(arq, UsuarioLogado + QStringLiteral(" código de Produto não Existe !!!"), Incorreta, QStringLiteral("codigo"));
    // Reads the change count that consultasJuntas added to the select. It is done ahead of the
    // checks and taxes that follow so that they do not work from values another workstation has
    // since altered.
    if (NotaMudancasCadastro(produto)) arq.CadastroMudou();
    // A quantity measured against the row the code entry had read: the
    // balance read now refuses it as the entry would have, had it read then.
    if (const std::optional<RecusaQuantidade> r = RecusaSaldoNaGravacao(arq, linha, produto)) {
        // Two outcomes: normally the line stays as typed with the cursor on the quantity; when
        // cancelaLinha is set, the message is shown first and the edit is then discarded.
        if (!r->cancelaLinha) recusa(arq, UsuarioLogado + r->texto, Atencao_, QStringLiteral("qtde"));
        Mensagem(UsuarioLogado + r->texto, Atencao_, Ok, 0, CorVermelha);
        linha.cancela();
        AbortaSilenciosamente();
    }

    // The seller is demanded only on type "0" and only while its column is visible, otherwise the
    // user would be stopped by a field they cannot reach.
    if (tipoCab == QLatin1String("0") && ConfigGlobal.petcomissionadoexige && arq.ColunaItemVisivel(QStringLiteral("vendedor")) &&
        T(linha, u"vendedor").isEmpty())
        recusa(arq, UsuarioLogado + QStringLiteral(" comissionado configurado como obrigatório !!!"), QStringLiteral("atenção !!!"),
               QStringLiteral("vendedor"));

    // Description.  A line written by a routine without one takes the
    // product's; one the user typed must be the product's.
    const Campo descricao = linha.campoSeExiste(u"descricao");
    if (descricao.valido() && descricao.comoTexto().trimmed().isEmpty()) {
        // Keeps the field's validation handler from running on this assignment, which is the
        // program's and not the user's. The suspension lasts until the end of the enclosing block.
        ManipuladorSuspenso pausa(linha, QStringLiteral("descricao"), Consulta::SlotCampo::Validar);
        descricao.define(T(produto, u"descricao"));
        if (descricao.comoTexto().trimmed().isEmpty())
            recusa(arq, UsuarioLogado + QStringLiteral(" descrição do Produto não pode ficar em branco !!!"), Incorreta,
                   QStringLiteral("descricao"));
    }
    const QString desc = T(linha, u"descricao");
    QString codigoGravado, fornecedorGravado;
    if (nova) {
        // Case is ignored in the comparison, so "Caixa" and "CAIXA" are the same description.
        if (Maiusculo(desc) != Maiusculo(T(produto, u"descricao")))
            recusa(arq, UsuarioLogado + QStringLiteral(" descrição [") + desc + u' ' + T(venda, u"empresa") +
                            QStringLiteral("] de Produto não Existe !!!"),
                   Incorreta, QStringLiteral("descricao"));
    } else {
        // A stored line is compared with its own row, not with the product, so a product renamed
        // since then does not block later changes to the line. If the row cannot be read,
        // codigoGravado stays empty and the code comparison further down is skipped as well.
        Consulta gravada(&rede());
        if (abre(gravada, QStringLiteral("select descricao,codigo,codigofornecedor from ") + tabela + QStringLiteral(" where recno=") +
                              Aspas(T(linha, u"recno")))) {
            // A stored line without a description takes its product's above.
            if (!T(gravada, u"descricao").isEmpty() && Maiusculo(desc) != Maiusculo(T(gravada, u"descricao")))
                recusa(arq, UsuarioLogado + QStringLiteral(" não é Permitido alterar uma descrição já digitada !!! ") +
                                QStringLiteral("Exclua o Registro e inclua Outro."),
                       QStringLiteral("Operação incorreta !!!"), QStringLiteral("descricao"));
            codigoGravado = T(gravada, u"codigo");
            fornecedorGravado = T(gravada, u"codigofornecedor");
            const QString fornecedor = T(linha, u"codigofornecedor");
            // An empty supplier code passes; a filled one must equal what was stored.
            if (!fornecedor.isEmpty() && fornecedor != fornecedorGravado) {
                arq.Cancel();
                recusa(arq, UsuarioLogado + QStringLiteral(" não é permitido alterar um código digitado !!! ") +
                                QStringLiteral("Exclua o registro e inclua outro."),
                       QStringLiteral("Operação incorreta !!!"), QStringLiteral("codigofornecedor"));
            }
        }
    }

    // Serial numbers of a serial-tracked product: asked once more through
    // the screen's serial entry before the save gives up.
    if (ConfigLocal.obrigatoriolancarserial && TipoEm(tipoCab, QStringLiteral("0A1568H")) &&
        !TabelaVazia(QStringLiteral("seriecp"), QStringLiteral("recno"),
                     QStringLiteral("where empresa=") + Aspas(T(linha, u"empresa")) + QStringLiteral(" and codigo=") + Aspas(codigo))) {
        // Looks for a serial number recorded for this movement, company and product. It runs a
        // fresh query on each call because the screen's serial entry, opened between the two
        // calls, may have added the row. The block is entered only if seriecp has some row for the
        // product, which is what marks it as serial-tracked here.
        const auto temSerie = [&] {
            Consulta s(&rede());
            return abre(s, QStringLiteral("select recno from serievn where Empresa=") + Aspas(T(linha, u"empresa")) +
                               QStringLiteral(" and Codigo=") + Aspas(codigo) + QStringLiteral(" and numero=") +
                               Aspas(T(linha, u"numero")));
        };
        if (!temSerie()) {
            if (arq.tela.BtSerieClick) arq.tela.BtSerieClick();
            if (!temSerie()) {
                Mensagem(UsuarioLogado + QStringLiteral(", esse código deve ser informado o número de série !!!"),
                         QStringLiteral("Atenção !!!"), Ok, 0, CorVermelha);
                if (arq.tela.FocaGradeItens) arq.tela.FocaGradeItens();
                AbortaSilenciosamente();
            }
        }
    }

    if (!nova && !codigoGravado.isEmpty() && codigo != codigoGravado) {
        // The edit is dropped before the refusal, so the message appears over the stored code and
        // not the changed one. codigo was copied at the top and is not affected.
        linha.cancela();
        recusa(arq, UsuarioLogado + QStringLiteral(" não é permitido alterar um código digitado !!! exclua o registro e inclua outro."),
               Incorreta, QStringLiteral("codigo"));
    }

    // MVA is a fraction (0,35 for 35 %): above 0,99 the user confirms it;
    // the save goes on either way.
    if (N(linha, u"mva") > 0.99 &&
        Mensagem(UsuarioLogado + QStringLiteral(" o valor do Mva nao pode ser maior que 1, se por exemplo for 35% represente como "
                                                "0,35 , mas se você tem certeza do valor responda (sim)"),
                 QStringLiteral("Responda-me !!!"), QStringLiteral("?"), 0, CorAmarela) != QLatin1String("SIM")) {
        if (arq.tela.SelecionaColuna) arq.tela.SelecionaColuna(QStringLiteral("mva"));
        if (arq.tela.FocaGradeItens) arq.tela.FocaGradeItens();
    }

    // The message has already been shown inside the function, so only the cancelling and the exit
    // remain here.
    if (!dentroDoLimiteDevolucao(arq, linha)) {
        arq.Cancel();
        if (arq.tela.FocaGradeItens) arq.tela.FocaGradeItens();
        AbortaSilenciosamente();
    }

    // Lots, when the installation requires them.
    if (ConfigGlobal.movimentoexigirlote) {
        const QString lote = T(linha, u"lote");
        Consulta v(&rede());
        // An empty lot is refused only if the product has a lot still within its date, today
        // included; a product without one passes. A filled lot must exist for this code and
        // company, but its date is not compared.
        if (lote.isEmpty()) {
            if (abre(v, QStringLiteral("select recno from validade where empresa=") + Aspas(T(linha, u"empresa")) +
                            QStringLiteral(" and codigo=") + Aspas(codigo) + QStringLiteral(" and validade>=") +
                            DataSql(DataParaTexto(QDate::currentDate()))))
                recusa(arq, UsuarioLogado + QStringLiteral(" foi definido na configuração que o lote do produto tem que ser obrigatório e "
                                                           "existem lotes com validade use F3 para ") +
                                QStringLiteral(" escolher ou entre nas configurações globais de rede e desmarque a opção de "
                                               "obrigatoriedade de lote !!!"),
                       Incorreta, QStringLiteral("lote"));
        } else if (!abre(v, QStringLiteral("select recno from validade where codigo=") + Aspas(codigo) + QStringLiteral(" and lote=") +
                                Aspas(lote) + QStringLiteral(" and empresa=") + Aspas(T(linha, u"empresa")))) {
            recusa(arq, UsuarioLogado + QStringLiteral(" lote não encontrado para esse código [") + codigo +
                            QStringLiteral("] e empresa [") + T(linha, u"empresa") + QStringLiteral("] use F3 para escolher !!!"),
                   Incorreta, QStringLiteral("lote"));
        }
    }

    // Besides being a rule for the user, this keeps the quantity above zero for the unit price
    // division near the end.
    if (N(linha, u"Qtde") <= 0)
        recusa(arq, UsuarioLogado + QStringLiteral(" quantidade do Produto tem que ") + QStringLiteral("ser Maior que zero !!!"),
               Incorreta, QStringLiteral("qtde"));
    // This quantity is subtracted from Qtde in totalDaLinha, so it must lie between 0 and Qtde or
    // the total would grow or turn negative. With Qtde 5, a value of 5 is accepted and gives a
    // total of zero, while 6 is refused.
    const double real = N(linha, u"qtd_cancelado");
    if (real < 0)
        recusa(arq, UsuarioLogado + QStringLiteral(" quantidade real não pode ser negativa !!!"), Incorreta,
               QStringLiteral("qtd_cancelado"));
    if (real != 0 && N(linha, u"qtde") < real)
        recusa(arq, UsuarioLogado + QStringLiteral(" quantidade real não pode ser maior que ") +
                        QStringLiteral("a quantidade prevista !!!"),
               Incorreta, QStringLiteral("qtd_cancelado"));

    // The line's codes must exist in their tables.
    const QString natureza = T(linha, u"natureza");
    // An empty code is accepted here, as with the IPI and tax codes below; only a filled one has
    // to be found.
    if (!natureza.isEmpty() && TabelaVazia(QStringLiteral("natureza"), QStringLiteral("codigo"),
                                           QStringLiteral("where codigo=") + Aspas(natureza)))
        recusa(arq, UsuarioLogado + QStringLiteral(", Natureza da Operação não existe, ") + QStringLiteral("verifique !!!"), Atencao_,
               QStringLiteral("natureza"));
    const QString ipicst = T(linha, u"ipicst");
    if (!ipicst.isEmpty() && TabelaVazia(QStringLiteral("ipi"), QStringLiteral("codigoipi"),
                                         QStringLiteral("where codigoipi=") + Aspas(ipicst)))
        recusa(arq, UsuarioLogado + QStringLiteral(", código situação tributária do Ipi [ ") + ipicst +
                        QStringLiteral(" ] não existe, verifique !!!"),
               Atencao_, QStringLiteral("ipicst"));
    const QString sittrib = T(linha, u"sittrib");
    // The answer brought by the product's read is used while the line still has the same tax code;
    // otherwise the code is looked up now.
    const std::optional<bool> tributoLido = respostaJunta(produto, u"zv_sittrib", sittrib, u"zv_tributo");
    if (!sittrib.isEmpty() && !(tributoLido ? *tributoLido : LeTributo(BuscarTributo(empresaLinha, sittrib), nullptr, nullptr)))
        recusa(arq, UsuarioLogado + QStringLiteral(", código situação tributária [ ") + sittrib +
                        QStringLiteral(" ] não existe, verifique !!!"),
               Atencao_, QStringLiteral("sittrib"));

    // A consigned or rented line may not go below what already came back.
    if (nome == QStringLiteral("Venda Consignada") || nome == QStringLiteral("Locação")) {
        // The header's destinatario carries the number of the return document, possibly in
        // brackets: "[123]" becomes "123". In that document, the line that gives this one back is
        // found by classificacaofiscal, which holds this line's recno. With 3 returned, a quantity
        // of 3 passes and 2 is refused. An empty number means there is nothing to compare.
        QString devolucao = T(venda, u"destinatario");
        devolucao = devolucao.remove(u'[').remove(u']').trimmed();
        Consulta d(&rede());
        if (!devolucao.isEmpty() &&
            abre(d, QStringLiteral("select codigo,qtde from vendadet where classificacaofiscal=") + Aspas(T(linha, u"recno")) +
                        QStringLiteral(" and  numero=") + Aspas(devolucao)) &&
            N(d, u"qtde") > 0 && N(d, u"qtde") > N(linha, u"qtde")) {
            Mensagem(UsuarioLogado + QStringLiteral(" quantidade [") + numeroTexto(N(linha, u"qtde")) +
                         QStringLiteral("] não pode ser menor que o devolvido [") + numeroTexto(N(d, u"qtde")) + QStringLiteral("] !!!"),
                     Incorreta, Ok, 0, CorVermelha);
            AbortaSilenciosamente();
        }
    }

    const Campo detalhada = linha.campoSeExiste(u"Detalhada");
    if (detalhada.valido() && detalhada.comoTexto().trimmed().isEmpty()) {
        const QString fornecedor = T(linha, u"CodigoFornecedor");
        // Only a blank detailed text is filled. With the supplier code setting on and a code
        // present, "Parafuso" and 789 give "Parafuso (789)"; otherwise the line's description is
        // used.
        detalhada.define(!fornecedor.isEmpty() && ConfigGlobal.NotaFiscalCodigoBarra
                             ? T(produto, u"detalhada") + QStringLiteral(" (") + fornecedor + u')'
                             : desc);
    }

    // The customer's credit, over the other lines of the movement and this
    // line's new total.  A refused line stays in the grid as typed.
    // The other lines are summed only for a customer the limit holds: for
    // any other the check passes whatever the sum.
    if (TipoEm(tipoCab, QStringLiteral("061D")) && LimiteCreditoSeAplica(T(venda, u"cliente"))) {
        // This line is left out by its recno because its new total is added below. If it stored
        // 50, now totals 70 and the others sum to 100, the limit sees 170 and not 220. A line
        // without a recno yet uses "0", so no stored line has to be excluded. Lines of type 'R'
        // are not counted, and those with a null company count as the header's.
        const double outras =
            SomaCampo(tabela, QStringLiteral("total"),
                      QStringLiteral("where tipo<>'R' and Numero=") + Aspas(T(venda, u"Numero")) + QStringLiteral(" and (empresa=") +
                          Aspas(T(venda, u"empresa")) + QStringLiteral(" or empresa is null) and recno<>") +
                          Aspas(ValorPadrao(T(linha, u"recno"), QStringLiteral("0"))),
                      QStringLiteral("rede"));
        if (!VerificaLimiteCredito(T(venda, u"cliente"), outras + totalDaLinha(arq, linha))) {
            if (arq.tela.FocaGradeItens) arq.tela.FocaGradeItens();
            AbortaSilenciosamente();
        }
    }

    const QString vendedor = T(linha, u"Vendedor");
    // The name may belong to a vendedor or to a revenda; the second table is read only when the
    // first has no match. Nothing is checked while the seller column is hidden.
    Consulta pessoa(&rede());
    if (!vendedor.isEmpty() && arq.ColunaItemVisivel(QStringLiteral("vendedor")) &&
        !abre(pessoa, QStringLiteral("select recno from vendedor where Nome=") + Aspas(vendedor)) &&
        !abre(pessoa, QStringLiteral("select recno from revenda where fantasia=") + Aspas(vendedor)))
        recusa(arq, QStringLiteral("Funcionário não Cadastrado !!!"), Incorreta, QStringLiteral("vendedor"));

    // The unit check reads the product of the line's stock company: the row
    // above when that is the header's company.
    const bool mesmaEmpresa = empresaEstoqueLinha(arq, linha) == T(venda, u"empresa");
    if (!ValidaUnidadeLinha(arq, linha, mesmaEmpresa ? &produto : nullptr)) {
        if (arq.tela.FocaGradeItens) arq.tela.FocaGradeItens();
        AbortaSilenciosamente();
    }

    // Derived values, settled from the rates as the line is written.  They
    // follow what the user was allowed to type: the refusal of value changes
    // on a paid movement is for the user's typing, not for these.
    const double preco = N(linha, u"PrecoVenda");
    {
        // The three guards need names: an unnamed temporary would end at its own semicolon and the
        // handlers would run on the assignments below. They hold until the closing brace, so these
        // writes must stay inside the block.
        const ManipuladorSuspenso a(linha, QStringLiteral("vlacrescimo"), Consulta::SlotCampo::Validar);
        const ManipuladorSuspenso d(linha, QStringLiteral("vldesconto"), Consulta::SlotCampo::Validar);
        const ManipuladorSuspenso t(linha, QStringLiteral("total"), Consulta::SlotCampo::Validar);
        linha.campo(u"VlAcrescimo").defineReal(preco * N(linha, u"Acrescimo") / 100);
        // Without a price the typed discount value is left alone, matching the branch in
        // totalDaLinha that reads it.
        if (preco > 0) linha.campo(u"VlDesconto").defineReal(aproxima(preco * N(linha, u"Desconto") / 100));
        // The same function fed the return limit and the credit check, so the total written is
        // computed as the one those checks judged. A change to the formula belongs in
        // totalDaLinha, not here.
        if (!arq.TotalDigitado) linha.campo(u"Total").defineReal(totalDaLinha(arq, linha));
    }
    // Must follow the total, which it builds on. With total 100, import value 20, freight 10 and
    // the freight setting on, the base is 130; with the setting off, 120.
    double base = N(linha, u"Total") + N(linha, u"valorimportacao");
    if (ConfigAtiva(QStringLiteral("nfebasecalculocomfrete"), empresaLinha)) base += N(linha, u"valorfrete");
    // The rate wins over the value: 5 % of a base of 130 writes VlIpi 6.50. With no rate but a
    // typed value, the rate is worked back, 6.50 / 130 × 100 = 5, provided the base is not zero.
    // With neither usable, the value is set to null.
    if (N(linha, u"Ipi") > 0) linha.campo(u"VlIpi").defineReal(N(linha, u"Ipi") * base / 100);
    else if (N(linha, u"VlIpi") > 0 && N(linha, u"Total") > 0 && base != 0) linha.campo(u"Ipi").defineReal(N(linha, u"VlIpi") / base * 100);
    else linha.campo(u"VlIpi").defineNulo();
    // Comes after the branch above, so a rate worked back from a typed value uses that value
    // before it is rounded.
    if (N(linha, u"VlIpi") > 0) linha.campo(u"VlIpi").defineReal(aproxima(N(linha, u"VlIpi")));
    // Commission is taken on the line total alone, without IPI, freight or import value: 3 % of
    // 200 is 6. Without a positive rate, VlComissao keeps what it had.
    if (N(linha, u"Comissao") > 0) linha.campo(u"VlComissao").defineReal(N(linha, u"Total") * N(linha, u"Comissao") / 100);

    // The price tested is total over quantity, so discount, surcharge, days and a typed total all
    // count; hence its place after the total is settled. A total of 95 for 10 units is 9.50 each
    // and is refused against a minimum of 10. The tiny margin keeps an equal price from failing on
    // floating-point residue.
    const double minimo = N(produto, u"precominimo"), qtde = N(linha, u"Qtde");
    if (minimo > 0 && TipoEm(tipoCab, QStringLiteral("0136AD")) && qtde > 0 &&
        minimo > TruncaDecimais(N(linha, u"Total") / qtde) + 1e-9) {
        const QLocale br(QLocale::Portuguese, QLocale::Brazil);
        recusa(arq, QStringLiteral("O Valor unitário do Produto [") + br.toString(N(linha, u"Total") / qtde, 'f', 4) +
                        QStringLiteral("] está menor que o mínimo definido no Cadastro de Estoque que é [") +
                        br.toString(minimo, 'f', FormProceda->Decimais.toInt()) + QStringLiteral("] !!!"),
               QStringLiteral("Atenção !!!"), QStringLiteral("PRECOVENDA"));
    }

    // Left for last because it only warns: a line refused earlier never reaches it, so the user is
    // not shown tax warnings for a line that will not be written.
    avisosIcmsSubstituicao(arq, produto);
}
