// The checks of a product row before it is saved, in their fixed order: the
// user sees the first that fails, fixes it and saves again.  A refusal leaves
// the row in insert or edit mode with the user's values.
#include "common/VerificacoesNegocio.h"
#include "core/Dinheiro.h"
#include "core/Direitos.h"
#include "core/Validacoes.h"
#include "movement/ImpostosItens.h"
#include "platform/db/Citacao.h"
#include "platform/sys/Apresentador.h"
#include "products/EstDb.h"
#include "products/EstDbInterno.h"
#include "schema/CarregaConfiguracao.h"

using namespace estdb;

namespace {

// A reference that must exist: a look-up that fails counts as not found.
bool Existe(const QString& sql) { return ExisteLinha(sql) == Existencia::Sim; }

}  // namespace

// Returns when the row may be saved; a failed check leaves through recusa or a silent abort. Some
// steps also write to the row (CEST, state, cost, balance, moment of change), and those values
// stay in it when a later check refuses, so the next attempt starts from them.
void TEstoqueArquivos::validaAntesGravar() {
    Consulta& e = Estoque;
    const bool inserindo = e.estado() == EstadoConsulta::Insercao;
    const QString recno = Texto(e, u"recno");
    const QString empresa = Aparado(e, u"empresa");
    const auto define = [&e](const char16_t* campo, const QString& valor) { e.campo(QStringView(campo)).define(valor); };

    // 1. CEST proposal from the NCM
    const QString ncm = Aparado(e, u"ncm");
    // Proposed when the NCM is filled and the CEST blank, from the first row found whose NCM
    // contains the typed one. A yes is stored at once and still has to pass the CEST look-up
    // below.
    if (!ncm.isEmpty() && Vazio(e, u"cest")) {
        Consulta cest(&Rede());
        // When nothing is found the other branch may strip the points, so that 2203.00.00 becomes
        // 22030000. It does not search again: the proposal can come at the next save.
        if (AbreSql(cest, Rede(), QStringLiteral("select cest from tabcest where ncm like ") + LikeContem(ncm)) &&
            cest.ativo() && !cest.vazio()) {
            const QString achado = Texto(cest, u"cest");
            if (PerguntaSim(QStringLiteral(", o campo CEST está vazio, deseja utilizar o que foi encontrado na tabela de "
                                        "relacionamento[") + achado + QStringLiteral("]?")))
                define(u"cest", achado);
        } else if (!ValorSql(QStringLiteral("select cest from tabcest where ncm like '%.%' limit 1")).isEmpty()) {
            // NCMs written with points never match a typed NCM: cleaned once.
            // Logged by the executor; a cleaning that did not happen is tried again next time.
            (void)ExecutaSqlSemReplicacao(QStringLiteral("update tabcest set ncm=replace(ncm,'.','')"), nullptr, false);
        }
    }

    // 2. Quotes
    const struct {
        // Descriptions refuse the single quote; the code and the barcode refuse the double quote
        // as well.
        const char16_t* campo;
        const char* proibidos;
    } aspas[] = {{u"descricao", "'"}, {u"detalhada", "'"}, {u"codigo", "'\""}, {u"codigofornecedor", "'\""}};
    for (const auto& a : aspas) {
        if (!ValidaValorProibido(Texto(e, a.campo), QString::fromLatin1(a.proibidos))) continue;
        const QString coluna = QString::fromUtf16(a.campo);
        // detalhada lies on the Complementar page, so its refusal passes the page and the control
        // to recusa, where the other three pass a column of the grid.
        if (coluna == QLatin1String("detalhada"))
            recusa(QStringLiteral(", não é permitido usar aspas !!!"), QString(), PaginasEstoque::Complementar, coluna);
        recusa(QStringLiteral(", não é permitido usar aspas !!!"), coluna);
    }

    // A product saved without a state is active.
    if (Vazio(e, u"ativo")) define(u"ativo", QStringLiteral("S"));

    // 4. The tests
    const auto naoListada = [this](const QString& nome) {
        return !tela.Empresas.contains(nome, Qt::CaseInsensitive);
    };
    if (empresa.isEmpty()) recusa(QStringLiteral(", empresa não pode ficar em branco !!!"), QStringLiteral("empresa"));
    // Company names are compared without regard to case against the list held by the screen. The
    // blank test comes first so that an empty company gets its own message.
    if (naoListada(empresa))
        recusa(QStringLiteral(", Empresa [") + empresa + QStringLiteral("] não cadastrado na tabela de empresas !!!"),
               QStringLiteral("empresa"));
    const QString baixa = Aparado(e, u"empresabaixa");
    // Checked while its field is visible, so a user is not refused over a value that the screen
    // does not show.
    if (tela.EmpresaBaixaVisivel && !baixa.isEmpty() && naoListada(baixa))
        recusa(QStringLiteral(", Empresa para Baixa de Produtos [") + baixa +
                   QStringLiteral("] não Cadastrado na Tabela de Empresas !!!"),
               QStringLiteral("empresabaixa"));
    if (Numero(e, u"minimo") < 0) recusa(QStringLiteral(", valor negativo não é permitido !!!"), QStringLiteral("minimo"));
    // With a minimum of 55, a promotion price of 50 is refused. A minimum or a level price of 0
    // counts as not filled and is skipped. Whichever level fails, the focus goes to precominimo.
    const double menor = Numero(e, u"precominimo");
    const struct {
        const char16_t* campo;
        const QString& nome;
    } niveis[] = {{u"precovenda", ConfigGlobal.NomePrecoVenda},
                  {u"precopromocao", ConfigGlobal.NomePrecoPromocao},
                  {u"precorevenda", ConfigGlobal.NomePrecoRevenda},
                  {u"precopromocaorevenda", ConfigGlobal.NomePrecoPromocaoRevenda}};
    for (const auto& n : niveis) {
        const double preco = Numero(e, n.campo);
        if (menor > 0 && preco > 0 && menor > preco)
            recusa(QStringLiteral(", preço de ") + n.nome + QStringLiteral(" não pode ser menor que o menor preço !!!"),
                   QString(), PaginasEstoque::Complementar, QStringLiteral("precominimo"));
    }
    const QString cest = Aparado(e, u"cest");
    if (!cest.isEmpty() && !Existe(QStringLiteral("select cest from tabcest where cest=") + Aspas(cest) +
                                   QStringLiteral(" limit 0,1")))
        recusa(QStringLiteral(", código CEST não encontrado !!!"), QString(), PaginasEstoque::Fiscal, QStringLiteral("cest"));
    const QString anp = Aparado(e, u"codigoanp");
    if (!anp.isEmpty() &&
        !Existe(QStringLiteral("select codigo from pisanp where codigo=") + Aspas(anp) + QStringLiteral(" limit 0,1")))
        recusa(QStringLiteral(", código ANP não encontrado !!!"), QString(), PaginasEstoque::Fiscal,
               QStringLiteral("codigoanp"));
    const QString tributaria = Aparado(e, u"tributaria");
    // The answer of BuscarTributo counts as not registered when its second character is a dash. A
    // blank code skips the test; whether tributaria may be blank is decided further down by an
    // option.
    if (!tributaria.isEmpty() && BuscarTributo(empresa, tributaria).mid(1, 1) == QLatin1String("-"))
        recusa(QStringLiteral(", situação tributaria não cadastrada !!!"), QString(), PaginasEstoque::Fiscal,
               QStringLiteral("tributaria"));
    const QString consumidor = Aparado(e, u"tributariaconsumidor");
    if (!consumidor.isEmpty() && BuscarTributo(empresa, consumidor).mid(1, 1) == QLatin1String("-"))
        recusa(QStringLiteral(", situação tributaria consumidor não cadastrada !!!"), QString(),
               PaginasEstoque::Consumidor, QStringLiteral("tributariaconsumidor"));
    const QString genero = Aparado(e, u"pisgeneroitem");
    if (!genero.isEmpty() &&
        !Existe(QStringLiteral("select codigo from generoitem where codigo=") + Aspas(genero) + QStringLiteral(" limit 0,1")))
        recusa(QStringLiteral(", gênero do ítem não cadastrado !!!"), QString(), PaginasEstoque::Fiscal,
               QStringLiteral("pisgeneroitem"));
    const QString servico = Aparado(e, u"codigoservico");
    if (!servico.isEmpty() &&
        !Existe(QStringLiteral("select codigo from pisservico where codigo=") + Aspas(servico) + QStringLiteral(" limit 0,1")))
        recusa(QStringLiteral(", código de serviço não cadastrado !!!"), QString(), PaginasEstoque::Fiscal,
               QStringLiteral("codigoservico"));
    if (Numero(e, u"precocompra") < 0)
        recusa(QStringLiteral(", valor negativo não é permitido !!!"), QString(), PaginasEstoque::Complementar,
               QStringLiteral("precocompra"));
    const QString tipo = Aparado(e, u"tipoproduto");
    // The price must be above 0 for the type Produto, so services and other types can be saved at
    // 0. A blank type gets past here and is refused below.
    if (Numero(e, u"precovenda") <= 0 && tipo == QLatin1String("Produto") &&
        NomeModulo.compare(QLatin1String("ZELVARCASTELLANY"), Qt::CaseInsensitive) != 0)
        recusa(QStringLiteral(", valor menor ou igual a zero não é permitido !!!"), QString(), PaginasEstoque::Complementar,
               QStringLiteral("precovenda"));
    const QString pesavel = Aparado(e, u"pesavel");
    // Blank is accepted for pesavel. ativo has no such exception, since a blank one was filled
    // with S above.
    if (!pesavel.isEmpty() && pesavel != QLatin1String("S") && pesavel != QLatin1String("N"))
        recusa(QStringLiteral(", pesável só pode ser (S) Sim ou (N) Não !!!"), QStringLiteral("pesavel"));
    const QString ativo = Aparado(e, u"ativo");
    if (ativo != QLatin1String("S") && ativo != QLatin1String("N"))
        recusa(QStringLiteral(", ativo só pode ser (S) Sim ou (N) Não !!!"), QStringLiteral("ativo"));
    // A cost of 0 takes the purchase price. The store runs precoCustoValida, so with
    // PercentualMenorPreco 10 and a purchase price of 40 the minimum price becomes 44.
    if (Numero(e, u"precocusto") == 0.0) e.campo(u"precocusto").define(Texto(e, u"precocompra"));
    const QString impressora = Aparado(e, u"impressoradedized");
    // Two blank printers are equal but allowed, hence the test for a filled one first. The
    // comparison is made while the Morneta page is visible.
    if (tela.PaginaMornetaVisivel && !impressora.isEmpty() && impressora == Aparado(e, u"impressoradedizedrede"))
        recusa(QStringLiteral(", impressoras não podem ser iguais !!!"), QString(), PaginasEstoque::Morneta,
               QStringLiteral("impressoradedizedrede"));
    if (tipo.isEmpty())
        recusa(QStringLiteral(", tipo de produto não pode ficar em branco !!!"), QString(), PaginasEstoque::Complementar,
               QStringLiteral("tipoproduto"));
    // Apart from the NCM length test, the checks from here to naturezaentrada refuse a blank field
    // when its option is on; with the option off a blank passes.
    if (ConfigGlobal.EstoqueGrupoObrigatorio && Vazio(e, u"grupo"))
        recusa(QStringLiteral(", grupo não pode ficar em branco, você pode definir na configuração se este campo deve "
                              "ser obrigatório !!!"),
               QString(), PaginasEstoque::Complementar, QStringLiteral("grupo"));
    if (ConfigGlobal.EstoqueSubGrupoObrigatorio && Vazio(e, u"subgrupo"))
        recusa(QStringLiteral(", sub-grupo não pode ficar em branco, você pode definir na configuração se este campo "
                              "deve ser obrigatório !!!"),
               QString(), PaginasEstoque::Complementar, QStringLiteral("subgrupo"));
    if (opcoes.estoquencmobrigatorio && ncm.isEmpty())
        recusa(QStringLiteral(", NCM não pode ficar em branco, você pode definir na configuração se este campo deve "
                              "ser obrigatório !!!"),
               QString(), PaginasEstoque::Fiscal, QStringLiteral("ncm"));
    // Length alone is tested, so an NCM written with points, such as 2203.00.00 with its 10
    // characters, is refused. A blank one was dealt with by the option above. Services and rentals
    // may carry another length.
    if (!ncm.isEmpty() && ncm.length() != 8 && tipo != QStringLiteral("Serviço") && tipo != QStringLiteral("Locação"))
        recusa(QStringLiteral(", NCM para este registro está fora do padrão que é de 8 dígitos!"), QString(),
               PaginasEstoque::Fiscal, QStringLiteral("ncm"));
    if (opcoes.cadestoquecstobrigatorio && tributaria.isEmpty())
        recusa(QStringLiteral(", Cód Tributário não pode ficar em branco, você pode definir na configuração se este "
                              "campo deve ser obrigatório !!!"),
               QString(), PaginasEstoque::Fiscal, QStringLiteral("tributaria"));
    // One option covers both columns, and either blank refuses; the focus goes to piscst even when
    // cofcst is the blank one.
    if (opcoes.cadestoquecstpiscofinsipiobrigatorio && (Vazio(e, u"piscst") || Vazio(e, u"cofcst")))
        recusa(QStringLiteral(", CST do pis ou do Cofins está em branco, você pode definir na configuração se este "
                              "campo deve ser obrigatório !!!"),
               QString(), PaginasEstoque::Fiscal, QStringLiteral("piscst"));
    if (opcoes.estoquecfopsaidaobrigatorio && Vazio(e, u"natureza"))
        recusa(QStringLiteral(", CFOP saída está em branco, você pode definir na configuração se este campo deve ser "
                              "obrigatório !!!"),
               QString(), PaginasEstoque::Fiscal, QStringLiteral("natureza"));
    if (opcoes.estoquecfopentradaobrigatorio && Vazio(e, u"naturezaentrada"))
        recusa(QStringLiteral(", CFOP Entrada está em branco, você pode definir na configuração se este campo deve "
                              "ser obrigatório !!!"),
               QString(), PaginasEstoque::Fiscal, QStringLiteral("naturezaentrada"));
    // NULL is turned into 0; a balance that is already there is not touched.
    if (e.campo(u"saldo").isNull()) e.campo(u"saldo").defineReal(0);

    // Supplier code (barcode): unique among the company's codes, barcodes,
    // grid barcodes and related-unit barcodes.
    const QString barra = Aparado(e, u"codigofornecedor");
    if (!barra.isEmpty()) {
        Consulta q(&Rede());
        // Leaves the product itself out, so its code and its barcode may be the same text, and an
        // unchanged product can be saved again. On an insert there is no stored row of its own to
        // leave out.
        const QString outro = QStringLiteral(" and empresa=") + Aspas(empresa) + QStringLiteral(" and recno<>") +
                              Aspas(recno) + QStringLiteral(" limit 0,1");
        // The barcode must differ from the code of another product as well as from its barcode:
        // with a product 789 in the company, a second product cannot take 789 as codigofornecedor.
        for (const char* coluna : {"codigo", "codigofornecedor"}) {
            if (AbreSql(q, Rede(), QStringLiteral("select empresa,codigo from estoque where ") + QLatin1String(coluna) +
                                       u'=' + Aspas(barra) + outro) &&
                q.ativo() && !q.vazio())
                recusa(QStringLiteral(", código de fornecedor já existe para o produto [") + Texto(q, u"empresa") + u' ' +
                       Texto(q, u"codigo") + QStringLiteral("] verifique !!!"));
        }
        if (AbreSql(q, Rede(), QStringLiteral("select estoque.empresa,estoque.codigo from grade inner join estoque on "
                                              "grade.id_estoque=estoque.recno where grade.codigofornecedor=") +
                                   Aspas(barra) + QStringLiteral(" limit 0,1")) &&
            q.ativo() && !q.vazio())
            recusa(QStringLiteral(", código de fornecedor já existe na grade do produto [") + Texto(q, u"empresa") + u' ' +
                   Texto(q, u"codigo") + QStringLiteral("] verifique !!!"));
        // Joins the product to get its company. The product's own related units are not left out,
        // so its barcode has to differ from theirs too.
        if (AbreSql(q, Rede(), QStringLiteral("select estoque.empresa,estoque.codigo from estoqueunidade inner join estoque on "
                                              "estoqueunidade.id_estoque=estoque.recno where estoqueunidade.CodigoFornecedor=") +
                                   Aspas(barra) + QStringLiteral(" and estoque.empresa=") + Aspas(empresa) +
                                   QStringLiteral(" limit 0,1")) &&
            q.ativo() && !q.vazio())
            recusa(QStringLiteral(", código de fornecedor já existe na Unidade Relacionada do produto [") +
                   Texto(q, u"empresa") + u' ' + Texto(q, u"codigo") + QStringLiteral("] verifique !!!"));
    }
    if (Vazio(e, u"descricao")) recusa(QStringLiteral(", descricão do produto em branco !!!"), QStringLiteral("descricao"));
    const QString codigo = Aparado(e, u"codigo");
    if (codigo.isEmpty()) recusa(QStringLiteral(", código do produto em branco !!!"), QStringLiteral("codigo"));
    const QString unidade = Aparado(e, u"unidade");
    if (unidade.isEmpty())
        recusa(QStringLiteral(", unidade não pode ficar em branco !!!"), QString(), PaginasEstoque::Complementar,
               QStringLiteral("unidade"));
    // A unit the units table does not have is refused by every movement's
    // line, so the product would be saved only to be refused at the sale.
    // A product that already had it is not held back from other changes.
    if ((inserindo || unidade.compare(UnidadeAntiga.trimmed(), Qt::CaseInsensitive) != 0) &&
        !Existe(QStringLiteral("select recno from unidade where descricao=") + Aspas(unidade) + QStringLiteral(" limit 0,1")))
        recusa(QStringLiteral(", a unidade [") + unidade +
                   QStringLiteral("] não está cadastrada na tabela de unidades: escolha uma unidade cadastrada ou "
                                  "cadastre-a antes de gravar o produto !!!"),
               QString(), PaginasEstoque::Complementar, QStringLiteral("unidade"));
    if (!inserindo) {
        // Compared with the unit in the table, because the row already holds the new one. Case
        // counts here, so UN changed to un is a change, unlike in the test above. Such a change is
        // refused once vendadet has a line with this company and code; before that the unit can
        // still be corrected.
        const QString gravada = ValorSql(QStringLiteral("select unidade from estoque where recno=") + Aspas(recno));
        if (gravada.trimmed() != unidade &&
            Existe(QStringLiteral("select recno from vendadet where empresa=") + Aspas(empresa) + QStringLiteral(" and codigo=") +
                   Aspas(codigo) + QStringLiteral(" limit 0,1")))
            recusa(QStringLiteral(", unidade não pode ser diferente da cadastrada originalmente pois ja foram feitos "
                                  "lançamentos desse ítem na movimentação de estoque !!!"),
                   QString(), PaginasEstoque::Complementar, QStringLiteral("unidade"));
    }
    // The code has to be unique within the company; another company may use the same one. recno<>
    // keeps an edited product from being refused over itself.
    if (Existe(QStringLiteral("select recno from estoque where codigo=") + Aspas(codigo) + QStringLiteral(" and empresa=") +
               Aspas(empresa) + QStringLiteral(" and recno<>") + Aspas(recno) + QStringLiteral(" limit 0,1")))
        recusa(QStringLiteral(", código do produto já existe !!!"), QStringLiteral("codigo"));
    bool numerico = false;
    // Codes that differ as text can be the same number: 0012 and 12 both give 12 and count as
    // similar. toLongLong fails on a code with letters or one too large for 64 bits; numerico is
    // then false and this test is skipped, as it is for 0.
    const qint64 valor = codigo.toLongLong(&numerico);
    if (numerico && valor > 0) {
        Consulta q(&Rede());
        // The regexp conditions leave out stored codes with letters or punctuation, since the cast
        // would take the leading digits of something like 12-A as 12.
        if (AbreSql(q, Rede(),
                    QStringLiteral("select cast(codigo as unsigned) as numero, codigo, recno from estoque where codigo not "
                                   "regexp \"[A-Z]\" and codigo not regexp \"[.,!@#$%^&*-]\" and cast(codigo as unsigned)>0 "
                                   "and cast(codigo as unsigned)=") +
                        QString::number(valor) + QStringLiteral(" and empresa=") + Aspas(empresa) +
                        QStringLiteral(" and recno<>") + Aspas(recno) + QStringLiteral(" limit 0,1")) &&
            q.ativo() && !q.vazio()) {
            const QString outroRecno = Texto(q, u"recno");
            const QString texto = Aparado(q, u"codigo") == codigo
                                      ? QStringLiteral(", já existe um código igual no registro [")
                                      : QStringLiteral(", já existe um código similar no registro [");
            Mensagem(UsuarioLogado + texto + outroRecno + QStringLiteral("] !!!"), TituloAtencao, Ok, 0, CorVermelha, 0, 0,
                     nullptr, true);
            if (tela.SelecionaColuna) tela.SelecionaColuna(QStringLiteral("codigo"));
            AbortaSilenciosamente();
        }
    }
    // Products and kits share one set of codes within a company: a product cannot take a code in
    // use as kitcodigo.
    if (Existe(QStringLiteral("select recno from kit where empresa=") + Aspas(empresa) + QStringLiteral(" and kitcodigo=") +
               Aspas(codigo) + QStringLiteral(" limit 0,1")))
        recusa(QStringLiteral(", já existe um kit com esse código operação abortada !!!"), QStringLiteral("codigo"));

    // The moment of the change, by the server clock.
    e.campo(u"atualizadodatahora").defineDataHora(AgoraServidor());

    // 6. Code width, on insert only
    if (inserindo && TamanhoCodigo != 0 && codigo.length() != TamanhoCodigo &&
        !PerguntaSim(QStringLiteral(", você está usando um tamanho de código diferente do padrão utilizado no seu cadastro "
                                 "que é de [ ") +
                  QString::number(TamanhoCodigo) +
                  QStringLiteral(" ] isso poderá lhe causar transtornos no futuro, o ideal é que os códigos tenham o mesmo "
                                 "tamanho, porém gostaria de usar o tamanho fora do seu padrão ?"))) {
        // Reached on a no. The question comes last, after the checks that cannot be answered away,
        // and is asked when TamanhoCodigo is not 0: with 5, a new code 123 asks. A yes lets the
        // product be saved with that code.
        if (tela.SelecionaColuna) tela.SelecionaColuna(QStringLiteral("codigo"));
        AbortaSilenciosamente();
    }
}

// Builds the warning text for a product; it changes nothing, and an empty text means there is
// nothing to warn about. The message appears when the product has an ICMS rate, does not count as
// charging it under its options, and yet holds a tax code that does charge it.
QString AvisoIcmsNaoCobrado(const Consulta& e) {
    const double icms = Numero(e, u"icms");
    const QString simples = Aparado(e, u"tributariasimples");
    if (icms <= 0 || ProdutoCobraIcms(Texto(e, u"cobraricms"), Texto(e, u"cobraricmssn"), simples)) return {};
    // The codes a sale's line may take.  A Simples Nacional company's notes
    // give the line the product's CSOSN, so a CST the product also holds for
    // the normal regime does not make its CSOSN 102 a taxed sale; for any
    // other company (or a product without CSOSN) every code it holds may.
    const bool empresaSimples =
        !simples.isEmpty() && ConfigAtiva(QStringLiteral("empresasimplesnacional"), Aparado(e, u"empresa"));
    // The order matters: tributariasimples is first so that the loop below can stop after one
    // entry for a Simples Nacional company. For the others the first code in this order that
    // charges ICMS is the one quoted in the message.
    static const char16_t* const colunas[] = {u"tributariasimples", u"tributaria", u"tributariaconsumidor"};
    QString codigo;
    // For a Simples Nacional company with tributariasimples 102 and a taxed tributaria, the loop
    // tests just 102, finds nothing and gives no warning; any other company goes on to tributaria
    // and is warned.
    for (size_t i = 0; i < (empresaSimples ? 1 : std::size(colunas)); ++i)
        if (codigo.isEmpty() && CstCobraIcmsProprio(Aparado(e, colunas[i]))) codigo = Aparado(e, colunas[i]);
    if (codigo.isEmpty()) return {};
    // Names the option that the user has to tick, chosen by whether the product has a
    // tributariasimples code, not by the company's regime.
    const QString chave = simples.isEmpty() ? QStringLiteral("Cobrar ICMS") : QStringLiteral("Cobrar ICMS Simples Nacional");
    return QStringLiteral(", o produto [") + Aparado(e, u"codigo") + QStringLiteral("] foi gravado com ICMS de ") +
           Dinheiro::deDouble(icms).texto(2) + QStringLiteral("% e situação tributária [") + codigo +
           QStringLiteral("], que é tributada, mas com a opção \"") + chave +
           QStringLiteral("\" desmarcada: nas vendas o item entra sem ICMS e a nota fiscal é recusada. Se o produto é "
                          "tributado, marque \"") +
           chave + QStringLiteral("\" na aba \"") + PaginasEstoque::Fiscal + QStringLiteral("\" e grave de novo.");
}
