/*
 * Sets up the product datasets with their options, calculated columns and handlers, then runs the
 * insert, edit, cancel and delete of a product and the entry rules of its columns. Inserts and
 * edits must start through Incluir and Alterar, because those call the before-insert and
 * before-edit steps themselves; the dataset does not. The before-edit step records the row's
 * starting values in the old-value members and inicioEdicao_, and each new insert or edit clears
 * them first. A refusal shows its message, moves the focus through the `tela` callbacks and
 * unwinds with a silent abort, which Alterar turns into false.
 */
#include "products/EstDb.h"

#include "common/TrocaEmpresa.h"
#include "common/VerificacoesNegocio.h"
#include "core/DataDigitada.h"
#include "core/Datas.h"
#include "core/Direitos.h"
#include "core/RegistroLog.h"
#include "platform/sys/Apresentador.h"
#include "products/EstDbInterno.h"
#include "schema/CarregaConfiguracao.h"

using namespace estdb;


// ---- creation ---------------------------------------------------------------------------

TEstoqueArquivos::TEstoqueArquivos()
    : Estoque(&Rede(), QStringLiteral("Estoque")),
      EstoqueImagem(&Rede(), QStringLiteral("EstoqueImagem")),
      GradeNovo(&Rede(), QStringLiteral("GradeNovo")),
      EstUnidade(&Rede(), QStringLiteral("EstUnidade")),
      PrecoHora(&Rede(), QStringLiteral("PrecoHora")),
      Cotacao(&Rede(), QStringLiteral("Cotacao")),
      VendedorCom(&Rede(), QStringLiteral("VendedorCom")),
      Natureza(&Rede(), QStringLiteral("Natureza")) {
    // Estoque and EstoqueImagem are two datasets over the same table, so the pictures can be read
    // apart from the product list.
    Estoque.setTabela(QStringLiteral("estoque"));
    EstoqueImagem.setTabela(QStringLiteral("estoque"));
    GradeNovo.setTabela(QStringLiteral("grade"));
    EstUnidade.setTabela(QStringLiteral("estoqueunidade"));
    PrecoHora.setTabela(QStringLiteral("precohora"));
    Cotacao.setTabela(QStringLiteral("cotacao"));
    VendedorCom.setTabela(QStringLiteral("vendedorcom"));
    Natureza.setTabela(QStringLiteral("natureza"));

    auto& o = opcoes;
    // Each member of OpcoesEstoque is overwritten here, so the defaults written in the struct,
    // including the true ones, do not outlive the construction. A setting changed later is not
    // seen by this module until it is created again.
    const auto opcao = [](const char* nome) { return ConfigAtiva(QString::fromLatin1(nome)); };
    o.estoquencmobrigatorio = opcao("estoquencmobrigatorio");
    o.cadestoquecstobrigatorio = opcao("cadestoquecstobrigatorio");
    o.cadestoquecstpiscofinsipiobrigatorio = opcao("cadestoquecstpiscofinsipiobrigatorio");
    o.estoquecfopsaidaobrigatorio = opcao("estoquecfopsaidaobrigatorio");
    o.estoquecfopentradaobrigatorio = opcao("estoquecfopentradaobrigatorio");
    o.estoquenaosincronizarpreco = opcao("estoquenaosincronizarpreco");
    o.estoquesincronizarpeso = opcao("estoquesincronizarpeso");
    o.estoquesincronizartipo = opcao("estoquesincronizartipo");
    o.estoquesincronizarunidade = opcao("estoquesincronizarunidade");
    o.estoquesincronizardetalhada = opcao("estoquesincronizardetalhada");
    o.estoquesincronizarlocalizacao = opcao("estoquesincronizarlocalizacao");
    o.estoquesincronizargrupo = opcao("estoquesincronizargrupo");
    o.estoquesincronizarsubgrupo = opcao("estoquesincronizarsubgrupo");
    o.estoquesincronizarncm = opcao("estoquesincronizarncm");
    o.estoquesincronizarfornecedor = opcao("estoquesincronizarfornecedor");
    o.EstoqueLucroIpi = opcao("EstoqueLucroIpi");
    o.estoquealterardetalhada = opcao("estoquealterardetalhada");

    TituloDescricao1 = ConfigGlobal.TiTuloGrade1 + QStringLiteral(" [F3]");
    TituloDescricao2 = ConfigGlobal.TiTuloGrade2 + QStringLiteral(" [F3]");

    // These columns live only in the dataset and have no counterpart in the table;
    // EstoqueBeforeEdit leaves them out of the row it records.
    Estoque.adicionaCampoCalculado(QStringLiteral("margemreal"), TipoCampo::Texto, 8);
    Estoque.adicionaCampoCalculado(QStringLiteral("tributodescricao"), TipoCampo::Texto, 70);
    Estoque.adicionaCampoCalculado(QStringLiteral("tributodescricaoconsumidor"), TipoCampo::Texto, 70);
    for (const auto& t : TaxasEstoque)
        Estoque.adicionaCampoCalculado(QString::fromUtf16(t[0]), TipoCampo::Real);
    Estoque.setCalculaCampos([this](Consulta& c) { EstoqueCalcFields(c); });

    // The four wiring steps install handlers that capture `this`, which is why the module can be
    // neither copied nor assigned.
    ligaEventos();
    ligaCampos();
    ligaPrecos();
    ligaSatelites();
}

TEstoqueArquivos::~TEstoqueArquivos() {
    // Closes the datasets in the destructor's body, while all eight and the rest of the module
    // still exist, since their handlers reach back into it.
    for (Consulta* c : {&Estoque, &EstoqueImagem, &GradeNovo, &EstUnidade, &PrecoHora, &Cotacao, &VendedorCom, &Natureza})
        c->fecha();
}

// There is no entry here for before-insert, before-edit, after-edit or after-cancel: Incluir,
// Alterar and Cancelar call those. Calling Estoque.anexa() directly would still run
// EstoqueAfterInsert, but with an EmpresaAnterior left from an earlier insert.
void TEstoqueArquivos::ligaEventos() {
    auto& e = Estoque.eventos();
    e.novoRegistro = [this](Consulta&) { EstoqueAfterInsert(); };
    e.antesGravar = [this](Consulta&) { EstoqueBeforePost(); };
    e.antesApagar = [this](Consulta&) { EstoqueBeforeDelete(); };
    e.depoisApagar = [this](Consulta&) { EstoqueAfterDelete(); };
    e.depoisRolar = [this](Consulta&) { EstoqueAfterScroll(); };
    // Entries cached from the previous opening are dropped, so reopened rows do not show them.
    e.antesAbrir = [this](Consulta&) { cacheTributo_.clear(); };
}

// ---- helpers ---------------------------------------------------------------------------------

void TEstoqueArquivos::status(int painel, const QString& texto) {
    if (tela.Status) tela.Status(painel, texto);
}

bool TEstoqueArquivos::editando() const {
    return Estoque.estado() == EstadoConsulta::Edicao || Estoque.estado() == EstadoConsulta::Insercao;
}

// The place to focus is chosen in order: a named column, then a page or control, and the product
// grid only when no place was named at all. So recusa(text, "codigo") selects that column and
// recusa(text) goes to the grid. The text is joined directly to the user's nickname, which is why
// the messages begin with a comma or a space.
void TEstoqueArquivos::recusa(const QString& texto, const QString& coluna, const QString& pagina,
                              const QString& controle, const QString& tipo) {
    Mensagem(UsuarioLogado + texto, TituloAtencao, tipo, 0, CorVermelha);
    if (!coluna.isEmpty() && tela.SelecionaColuna) tela.SelecionaColuna(coluna);
    else if ((!pagina.isEmpty() || !controle.isEmpty()) && tela.FocaControle) tela.FocaControle(pagina, controle);
    else if (coluna.isEmpty() && pagina.isEmpty() && controle.isEmpty() && tela.FocaGrade) tela.FocaGrade();
    // Callers count on this not returning: what follows a recusa runs only when its check has
    // passed, and anything to be undone must be undone before the call.
    AbortaSilenciosamente();
}

void TEstoqueArquivos::recusaSatelite(const QString& texto, const QString& grade, const QString& tipo) {
    Mensagem(UsuarioLogado + texto, TituloAtencao, tipo, 0, CorVermelha);
    if (tela.FocaSatelite) tela.FocaSatelite(grade);
    AbortaSilenciosamente();
}

// Empties all eleven starting values, so nothing of the product edited before is taken for the
// current one. The Alterou flags are left alone; ResetarVariaveis lowers those.
void TEstoqueArquivos::LimpaValoresAntigos() {
    CodigoAntigo.clear();
    DescricaoAntiga.clear();
    UnidadeAntiga.clear();
    TipoAntigo.clear();
    PesoAntigo.clear();
    LocalizacaoAntiga.clear();
    DetalhadaAntiga.clear();
    FornecedorAntigo.clear();
    GrupoAntigo.clear();
    SubGrupoAntigo.clear();
    NcmAntigo.clear();
}

// Lowers the change flags and forgets only the old code and description. The other old values stay
// until LimpaValoresAntigos runs at the next insert or edit.
void TEstoqueArquivos::ResetarVariaveis() {
    AlterouPrecoCompra = AlterouPrecoCusto = AlterouPrecoVenda = AlterouPrecoRevenda = false;
    AlterouPrecoPromocao = AlterouPrecoPromocaoRevenda = AlterouPrecoMinimo = AlterouCustoMedio = false;
    AlterouTributaria = AlterouTributariaConsumidor = false;
    CodigoAntigo.clear();
    DescricaoAntiga.clear();
}

// ---- insert ------------------------------------------------------------------------------------

void TEstoqueArquivos::AborteInclusao() {
    // All three conditions must hold: the list open, empty, and the insert command available. With
    // a single product in the list the key is already ignored.
    if (!(Estoque.ativo() && Estoque.vazio() && tela.IncluirHabilitado)) AbortaSilenciosamente();
    Incluir();
}

void TEstoqueArquivos::Incluir() {
    // Must come before anexa(): once the new row is current, the company of the row the user was
    // on can no longer be read from the dataset.
    EstoqueBeforeInsert();
    Estoque.anexa();
}

void TEstoqueArquivos::EstoqueBeforeInsert() {
    // The company is taken only from a row being browsed. With a closed or empty list, or an
    // unfinished edit, it stays empty and EstoqueAfterInsert offers the default company instead.
    EmpresaAnterior = Estoque.ativo() && !Estoque.vazio() && Estoque.estado() == EstadoConsulta::Navegacao
                          ? Texto(Estoque, u"empresa")
                          : QString();
}

void TEstoqueArquivos::EstoqueAfterInsert() {
    const QString preselecionada = EmpresaAnterior.isEmpty() ? FormProceda->EmpresaPadrao : EmpresaAnterior;
    // The company of the previous row, or else the default one, is only proposed here. A blank
    // answer refuses the whole insert, because the code suggested below and the check for repeated
    // codes both depend on the company.
    const QString empresa = EscolheEmpresaGrupo(QString(), preselecionada, QString(), QString(), QString()).trimmed();
    if (empresa.isEmpty()) {
        // The dataset drops the new row when this handler refuses.
        Mensagem(UsuarioLogado + QStringLiteral(", é necessário definir a empresa antes de efetivar a solicitação !!!"),
                 QStringLiteral("Atenção..."), Ok, 0, CorVermelha);
        if (tela.FocaGrade) tela.FocaGrade();
        AbortaSilenciosamente();
    }
    // The guard lives until the end of the method, so it covers the defaults as well as the calls
    // to SugerirCodigoProduto and IncluirImpostos.
    EventosSuspensos s(Estoque);
    Estoque.campo(u"empresa").define(Maiusculo(empresa));
    Estoque.campo(u"tipoproduto").define(QStringLiteral("Produto"));
    Estoque.campo(u"imfast").defineInteiro(0);
    Estoque.campo(u"pesavel").define(QStringLiteral("N"));
    Estoque.campo(u"ativo").define(QStringLiteral("S"));
    // These four switches are stored as "F" when off, while pesavel and ativo above use "N" and
    // "S"; the two kinds of letter must not be mixed.
    for (const char16_t* c : {u"cobraricms", u"cobraricmssn", u"cobraricmssubstituicao", u"dificmscusto"})
        Estoque.campo(QStringView(c)).define(QStringLiteral("F"));
    Estoque.campo(u"atualizadodatahora").defineDataHora(AgoraServidor());
    // Emptied even when no code is suggested, so the suggestion of an earlier insert is not
    // mistaken for this one's.
    codigoSugerido_.clear();
    if (tela.SugerirCodigo) {
        codigoSugerido_ = SugerirCodigoProduto(Maiusculo(empresa));
        Estoque.campo(u"codigo").define(codigoSugerido_);
    }
    // When codes are locked the cursor goes straight to the description, the first column the user
    // can fill in.
    if (tela.SelecionaColuna) tela.SelecionaColuna(tela.CodigoAlteravel ? QStringLiteral("codigo") : QStringLiteral("descricao"));
    // A new row has no starting values; entries left by the last edit would describe another
    // product.
    inicioEdicao_.clear();
    LimpaValoresAntigos();
    IncluirImpostos();
    status(1, QStringLiteral("Inclusão"));
}

// ---- edit ----------------------------------------------------------------------------------------

bool TEstoqueArquivos::Alterar(bool peloComando) {
    // An edit already under way is accepted at once. Going on would ask the question again and
    // record half-typed values as the starting ones.
    if (editando()) return true;
    if (!Estoque.ativo() || Estoque.vazio()) return false;
    try {
        // Runs while the row is still being browsed, so a refusal or a "no" leaves the dataset out
        // of edit mode. Only the silent abort is caught; other errors go on to the caller.
        EstoqueBeforeEdit(peloComando);
    } catch (const AbortoSilencioso&) {
        return false;
    }
    Estoque.edita();
    EstoqueAfterEdit();
    return true;
}

void TEstoqueArquivos::EstoqueBeforeEdit(bool peloComando) {
    if (!tela.EditarHabilitado) recusa(QStringLiteral(" você não tem direito a alterar esse arquivo !!!"));
    LimpaValoresAntigos();
    // The question is for edits begun by typing into a control: it needs peloComando and
    // EditarMarcado both false, and the filter command enabled. Answering no ends the edit before
    // it starts, with the old values already cleared.
    if (!(peloComando || tela.EditarMarcado) && tela.FiltroHabilitado &&
        !PerguntaSim(QStringLiteral(", deseja realmente alterar este arquivo ?")))
        AbortaSilenciosamente();
    TipoAntigo = Texto(Estoque, u"tipoproduto");
    PesoAntigo = Texto(Estoque, u"peso");
    LocalizacaoAntiga = Texto(Estoque, u"localizacao");
    DetalhadaAntiga = Texto(Estoque, u"detalhada");
    FornecedorAntigo = Texto(Estoque, u"fornecedor");
    GrupoAntigo = Texto(Estoque, u"grupo");
    SubGrupoAntigo = Texto(Estoque, u"subgrupo");
    NcmAntigo = Texto(Estoque, u"ncm");
    UnidadeAntiga = Texto(Estoque, u"unidade");
    // A blank code or description is not recorded, so the old value stays empty as
    // LimpaValoresAntigos left it.
    if (!Vazio(Estoque, u"codigo")) CodigoAntigo = Texto(Estoque, u"codigo");
    if (!Vazio(Estoque, u"descricao")) DescricaoAntiga = Texto(Estoque, u"descricao");
    // What this edit starts from: a column it does not touch keeps what
    // another workstation may write meanwhile.
    inicioEdicao_.clear();
    // Keys are lower-case column names, so look-ups must use lower case too. Values are kept as
    // text, which makes any later comparison one of texts.
    for (int i = 0; i < Estoque.quantidadeCampos(); ++i) {
        const Campo c = Estoque.campo(i);
        if (!c.calculado()) inicioEdicao_.insert(c.nome().toLower(), c.comoTexto());
    }
}

void TEstoqueArquivos::EstoqueAfterEdit() { status(1, QStringLiteral("Alteração")); }

// The dataset gives up its changes first; only then are the status panel and the change flags
// cleared, so they do not carry over into the next edit.
void TEstoqueArquivos::Cancelar() {
    Estoque.cancela();
    EstoqueAfterCancel();
}

void TEstoqueArquivos::EstoqueAfterCancel() {
    status(1, QString());
    ResetarVariaveis();
}

// ---- delete -----------------------------------------------------------------------------------------

void TEstoqueArquivos::EstoqueBeforeDelete() {
    if (tela.Desabilitada) AbortaSilenciosamente();
    const QString empresa = Texto(Estoque, u"empresa");
    const QString codigo = Texto(Estoque, u"codigo");
    const QString recno = Texto(Estoque, u"recno");
    // Sales lines point to a product by company and code, while the references checked below use
    // its recno. Use in sales only asks for confirmation; a reference forbids the delete.
    if (ExisteLinha(QStringLiteral("select recno from vendadet where empresa=") + Aspas(empresa) +
                    QStringLiteral(" and codigo=") + Aspas(codigo) + QStringLiteral(" limit 0,1")) == Existencia::Sim) {
        if (Mensagem(UsuarioLogado + QStringLiteral(", registro ") + empresa + u' ' + codigo +
                         QStringLiteral(" usado em movimentação de estoque, deseja realmente excluir ?"),
                     QStringLiteral("Operação Perigosa"), QStringLiteral("?"), 0, CorAmarela) != QLatin1String("SIM"))
            AbortaSilenciosamente();
        // Written only after the user answered "SIM", so the log shows who went ahead despite the
        // warning, even if a later check then stops the delete.
        RegistraLog(QStringLiteral("Exclusão Cadastro Estoque"),
                    QStringLiteral("usuário foi informado que não era recomendavel excluir [") + empresa + u' ' + codigo +
                        u']');
    }
    // A failed look-up must not let a referenced product go: only a clear
    // "no reference" lets the delete on.
    if (ExisteLinha(QStringLiteral("select recno from estoquereferencia where id_estoque=") + Aspas(recno) +
                    QStringLiteral(" limit 0,1")) != Existencia::Nao)
        recusa(QStringLiteral(", registro usado em referência de produto impossivel excluir ?"), QString(), QString(),
               QString(), ErroTipo);
    // The executor only logs this one: the user is told here and the product stays.
    if (!ExecutaSql(QStringLiteral("delete from estoque where recno=") + Aspas(recno), nullptr, false))
        recusa(QStringLiteral(", o produto não foi excluído: o banco recusou a exclusão !!!"), QString(), QString(), QString(),
               ErroTipo);
}

void TEstoqueArquivos::EstoqueAfterDelete() {
    // The total is kept in memory and lowered by one rather than counted again: with 120 products
    // the title changes to 119 Itens.
    --TotalProdutos;
    if (tela.Titulo)
        tela.Titulo(QStringLiteral("Cadastro de Estoque (Produtos, Serviços e Matéria Prima) -  ") +
                    QString::number(TotalProdutos) + QStringLiteral(" Itens"));
    status(1, QString());
}

// ---- field entry rules ----------------------------------------------------------------------------

void TEstoqueArquivos::ligaCampos() {
    const auto maiusculo = [](Campo c, const QString& t) { c.define(Maiusculo(t)); };
    // For these columns upper case is the whole rule: "cx" is stored as "CX". The code and the
    // supplier code do the same inside their own handlers.
    for (const char* nome : {"empresa", "empresabaixa", "pesavel", "unidade", "estoqueextra1", "estoqueextra2",
                             "estoqueextra3"})
        Estoque.setAoDefinirTexto(QString::fromLatin1(nome), maiusculo);

    // A code must be unique within its company; two companies may use the same one. The search
    // uses the upper-case form because that is what gets stored, so typing "a1" finds an existing
    // "A1".
    Estoque.setAoDefinirTexto(QStringLiteral("codigo"), [this](Campo c, const QString& t) {
        if (t.trimmed().isEmpty())
            recusa(QStringLiteral(", código não pode ficar em branco !!!"), QString(), QString(), QString(), ErroTipo);
        const QString recno = ValorSql(QStringLiteral("select recno from estoque where codigo=") + Aspas(Maiusculo(t)) +
                                       QStringLiteral(" and empresa=") + Aspas(Texto(Estoque, u"empresa")) +
                                       QStringLiteral(" limit 0,1"));
        if (!recno.isEmpty()) {
            if (Estoque.estado() == EstadoConsulta::Insercao)
                recusa(QStringLiteral(", código já cadastrado !!!"), QString(), QString(), QString(), ErroTipo);
            // In an edit the row may find itself. Retyping the code of recno 10 finds recno 10 and
            // passes; finding recno 12 means that another product has the code.
            if (recno != Texto(Estoque, u"recno"))
                recusa(QStringLiteral(", código já Cadastrado !!!"), QString(), QString(), QString(), ErroTipo);
        }
        c.define(Maiusculo(t));
    });
    // Unlike the typing rule above, this one judges the value the column already holds, and its
    // refusal puts the cursor on the code column.
    Estoque.setAoValidar(QStringLiteral("codigo"), [this](Campo c) {
        if (c.comoTexto().trimmed().isEmpty())
            recusa(QStringLiteral(", código não pode Ficar em Branco !!!"), QStringLiteral("codigo"), QString(), QString(),
                   ErroTipo);
    });

    // The supplier code is optional: a blank is stored as empty and skips the search, so many
    // products may go without one. A filled code must be unique within the company, with the same
    // allowance for the row finding itself.
    Estoque.setAoDefinirTexto(QStringLiteral("codigofornecedor"), [this](Campo c, const QString& t) {
        if (t.trimmed().isEmpty()) return c.define(QString());
        const QString recno = ValorSql(QStringLiteral("select recno from estoque where codigofornecedor=") +
                                       Aspas(Maiusculo(t)) + QStringLiteral(" and empresa=") +
                                       Aspas(Texto(Estoque, u"empresa")) + QStringLiteral(" limit 0,1"));
        if (!recno.isEmpty()) {
            if (Estoque.estado() == EstadoConsulta::Insercao)
                recusa(QStringLiteral(", código de Fornecedor já Cadastrado !!!"), QString(), QString(), QString(), ErroTipo);
            if (recno != Texto(Estoque, u"recno"))
                recusa(QStringLiteral(", código de fornecedor já Cadastrado !!!"), QString(), QString(), QString(), ErroTipo);
        }
        c.define(Maiusculo(t));
    });

    Estoque.setAoDefinirTexto(QStringLiteral("descricao"), [this](Campo c, const QString& t) {
        // A blank typed over a description keeps it.
        if (!c.comoTexto().trimmed().isEmpty() && t.trimmed().isEmpty()) return;
        c.define(t);
        // With this option on, each new description replaces the detailed one, including a text
        // the user had written there.
        if (opcoes.estoquealterardetalhada) Estoque.campo(u"detalhada").define(t);
    });
    // Without that option the detailed description is only filled when empty: a product that
    // already has one keeps it when its description changes.
    Estoque.setAoValidar(QStringLiteral("descricao"), [this](Campo c) {
        if (Vazio(Estoque, u"detalhada")) Estoque.campo(u"detalhada").define(c.comoTexto());
    });

    Estoque.setAoDefinirTexto(QStringLiteral("ativo"), [this](Campo c, const QString& t) {
        const QString valor = Maiusculo(t);
        const double saldo = Numero(Estoque, u"saldo");
        // Turning a product off with any balance other than zero, negative ones included, needs a
        // supervisor's release. With a balance of 5 and no release, the method returns before
        // define and the column keeps its value; with a balance of 0 "N" is stored at once.
        if (valor == QLatin1String("N") && saldo != 0.0) {
            if (!LiberacaoSupervisor(QStringLiteral("Produto Desativado"), QStringLiteral("Supervisor"),
                                     QStringLiteral("Foi Desativado produto [") + Texto(Estoque, u"codigo") +
                                         QStringLiteral("] saldo = ") + Texto(Estoque, u"saldo"))) {
                Aviso(QStringLiteral(", só é possível Desativar um Produto com o Saldo Zerado !!!"));
                return;
            }
        }
        c.define(valor);
    });

    Estoque.setAoDefinirTexto(QStringLiteral("saldo"), [this](Campo c, const QString& t) { EstoqueSaldoSetText(c, t); });

    // The handler never calls define, and that alone protects the column: the typed text is
    // dropped and the user goes on with the old price.
    const auto cinza = [](Campo, const QString&) {
        Aviso(QStringLiteral(" os campos em cinza não podem ser clterados !!!"));
    };
    Estoque.setAoDefinirTexto(QStringLiteral("precocustoantigo"), cinza);
    Estoque.setAoDefinirTexto(QStringLiteral("precovendaantigo"), cinza);

    // A shelf-life day must be a day of that month: 31/02 is refused, not
    // moved to the month's last day.
    Estoque.setAoDefinirTexto(QStringLiteral("validade"),
                              [](Campo c, const QString& t) { DefineDataDigitada(c, t, AvisoDataInvalida, LeDataExata); });
    for (const char* nome : {"promocaoinicio", "promocaofim"}) {
        // Copied into the handler, which outlives the loop. The same name serves as the column and
        // as the control focused on a refusal.
        const QString coluna = QString::fromLatin1(nome);
        Estoque.setAoDefinirTexto(coluna, [this, coluna](Campo c, const QString& t) {
            // Only the first two characters decide whether the box is empty: a mask without a day,
            // such as "  /  /  ", stores null instead of being refused.
            if (t.left(2).trimmed().isEmpty()) return c.defineNulo();
            const QDateTime d = TextoParaDataHora(t);
            if (d.isValid()) return c.defineDataHora(d);
            // Has to come before recusa, which does not return; otherwise the column would keep
            // its former date after an invalid entry.
            c.defineNulo();
            recusa(QStringLiteral(", data hora inválida !!!"), QString(), PaginasEstoque::Complementar, coluna);
        });
    }

    // These two flags only record that the tax column was validated, not whether its value really
    // differs. ResetarVariaveis lowers them.
    Estoque.setAoValidar(QStringLiteral("tributaria"), [this](Campo) { AlterouTributaria = true; });
    Estoque.setAoValidar(QStringLiteral("tributariaconsumidor"), [this](Campo) { AlterouTributariaConsumidor = true; });

    Estoque.setAoValidar(QStringLiteral("natureza"), [this](Campo c) {
        const QString cfop = c.comoTexto().trimmed();
        if (cfop.isEmpty()) return;
        // Only a clear yes accepts the operation code. Any other answer, a failed look-up
        // included, blanks the column and ends the action.
        if (ExisteLinha(QStringLiteral("select codigo from natureza where codigo=") + Aspas(cfop)) == Existencia::Sim)
            return;
        Aviso(QStringLiteral(" Natureza da Operação incorreta !!!"));
        {
            // The column's own validation is suspended while it is blanked, so the correction does
            // not set off the check again. The inner block ends the suspension before the focus
            // moves.
            ManipuladorSuspenso p(Estoque, QStringLiteral("natureza"), Consulta::SlotCampo::Validar);
            c.define(QString());
        }
        if (tela.FocaControle) tela.FocaControle(PaginasEstoque::Fiscal, QStringLiteral("natureza"));
        AbortaSilenciosamente();
    });

    // An alternative network printer is refused only on a machine whose role is "UNICO". The
    // column is blanked and the user told, but there is no abort as with natureza, so the entry
    // carries on with an empty printer.
    Estoque.setAoValidar(QStringLiteral("impressoradedizedrede"), [this](Campo c) {
        if (c.comoTexto().trimmed().isEmpty() || PapelMaquina != QLatin1String("UNICO")) return;
        {
            ManipuladorSuspenso p(Estoque, QStringLiteral("impressoradedizedrede"), Consulta::SlotCampo::Validar);
            c.define(QString());
        }
        Aviso(QStringLiteral(" não tem sentido definir impressora de rede alternativa nesse micro !!!"));
        if (tela.FocaControle) tela.FocaControle(PaginasEstoque::Morneta, QStringLiteral("impressoradedizedrede"));
    });
}

// Neither parameter is used: leaving out the define is what keeps the balance unchanged, and
// without an abort the user can go on editing the other columns.
void TEstoqueArquivos::EstoqueSaldoSetText(Campo, const QString&) {
    Aviso(QStringLiteral(", não é possível alterar o saldo diretamente no arquivo de Estoque é necessário ir em "
                         "Movimento de Estoque e fazer as respectivas Entradas e Saídas de Produtos. Para Maiores "
                         "esclarecimentos verifique o Help na parte de Estoque."));
}

// Works like the balance rule: it warns and stores nothing, so the automatic code stays in the
// column.
void TEstoqueArquivos::AlteracaoBloqueada(Campo, const QString&) {
    Aviso(QStringLiteral(", este campo é aconselhavel que seja automático se realmente é indispensável que altere ele "
                         "vá em configurações e defina que pode ser alterado !!!"));
}

// As a validation rule it meets a value already given to the column, so skipping the define would
// not be enough; it has to abort. No place is named, so the focus returns to the product grid.
void TEstoqueArquivos::AlteracaoValidateNegada(Campo) {
    recusa(QStringLiteral(", você não pode alterar este campo !!!"));
}
