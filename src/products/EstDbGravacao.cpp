// The save of a product row and its after-save cascade: a changed code,
// short description or unit is rewritten in every table that carries it as
// text, chosen columns and (on the user's answer) typed prices and tax codes
// are copied to the same code in the other companies of the group.
//
// The row and the whole cascade are one unit of work: another workstation
// never reads document lines half renamed, and a failing statement undoes
// the lot (the failure is logged after the rollback).  The questions of the
// offered copies are asked before the unit begins, so that no lock waits on
// the user; the statements keep their order inside it.
#include "core/Variaveis.h"
#include "core/Empresas.h"
#include "core/RegistroLog.h"
#include "movement/CustoMedio.h"
#include "movement/RotinasMovimento.h"
#include "platform/db/Conexao.h"
#include "platform/db/Transacao.h"
#include "platform/sys/Apresentador.h"
#include "products/EstDb.h"
#include "products/EstDbInterno.h"
#include "schema/MotorTabelas.h"

#include <vector>

using namespace estdb;

namespace {

// The fragment opens with " and", so it can only follow a condition that is already in the where
// clause.
QString EmEmpresa(const QString& empresa) { return QStringLiteral(" and Empresa=") + Aspas(empresa); }

// One step of a rename: its banner text and its statements, in order;
// `opcional` steps run only when their table exists in the shared database.
struct Passo {
    // An empty text leaves the current banner standing while the step runs.
    QString aviso;
    QStringList comandos;
    // Empty means the step runs without a check, so its tables have to exist or the whole cascade
    // fails.
    QString tabelaOpcional;
};

// Runs the steps in order and stops at the first statement that fails. Nothing is undone here: the
// false result travels up to Gravar, which then leaves the unit of work unconfirmed. A step
// skipped for lack of its table shows no banner and does not count as a failure.
bool Executa(const std::vector<Passo>& passos) {
    for (const Passo& p : passos) {
        if (!p.tabelaOpcional.isEmpty() && !ExisteTabelaBanco(Rede(), p.tabelaOpcional)) continue;
        if (!p.aviso.isEmpty()) FormProceda->MostrarAvisoProcesso(p.aviso);
        for (const QString& sql : p.comandos)
            if (!ExecutaSql(sql, nullptr, false)) return false;
    }
    return true;
}

// Aviso15(3, "Alterando Serial de Compra") gives "[ 3 / 15 ] Alterando Serial de Compra. Aguarde
// um Instante !!!".
QString Aviso15(int n, const char* texto) {
    return QStringLiteral("[ %1 / 15 ] ").arg(n) + QString::fromUtf8(texto) + QStringLiteral(". Aguarde um Instante !!!");
}

// A copy of typed columns to the other companies, offered by question.
struct CopiaOferecida {
    // Pointer to the member flag that says whether the value was changed. It is read through the
    // current object, which lets one static table serve any instance.
    bool TEstoqueArquivos::*alterou;
    // A text that begins with a comma gets the user's nickname put in front of it; any other text
    // is shown as written.
    const char* pergunta;
    // Columns copied together on one answer, so that a sale price never reaches another company
    // without its margin.
    std::vector<const char16_t*> colunas;
    // Marks the copies that the option estoquenaosincronizarpreco switches off without asking.
    bool preco;
};

}  // namespace

// ---- the save -----------------------------------------------------------------------------------

void TEstoqueArquivos::EstoqueBeforePost() {
    // This handler takes the place of the dataset's own post: Gravar writes the row with its own
    // SQL, the pending edit is then cancelled, the list is reloaded, and the abort at the end
    // stops the post.
    validaAntesGravar();
    // Read from the row before the save: the dataset is refreshed after it.
    const QString aviso = AvisoIcmsNaoCobrado(Estoque);
    // The recno is kept as text because the reload below loses the position, and it is the key
    // that finds the saved row again.
    const QString recno = Gravar();
    // The row is saved as typed; the person is told why its sales would go
    // out without ICMS.  Shown after the unit of work, never inside it.
    if (!aviso.isEmpty()) Mensagem(UsuarioLogado + aviso, TituloAtencao, QStringLiteral("OK"), 0, CorAmarela);
    // The row is written: the dataset's own post must not run.
    Estoque.cancela();
    if (Estoque.ativo() && !Estoque.sql().isEmpty()) {
        Estoque.atualiza();
        Estoque.localiza(QStringLiteral("recno"), recno);
    }
    if (tela.FocaGrade) tela.FocaGrade();
    // Has to stay last: the reload and the return of focus must be done before the abort leaves
    // the handler.
    AbortaSilenciosamente();
}

// Returns the recno of the saved row; a failure leaves through recusa instead. The work goes in
// four stages: the questions, the unit of work with its retries, the workstation's local table,
// and the clearing of the edit state.
QString TEstoqueArquivos::Gravar() {
    Consulta& e = Estoque;
    // Read once at the start, because it chooses between insert and update, decides whether a
    // duplicate code is looked for, and later whether the product count grows.
    const bool novo = e.estado() == EstadoConsulta::Insercao;
    // These members carry the saved key and description to AposGravar and are cleared at the end
    // of a successful save. The code is trimmed but the description is not, so a change of spaces
    // alone still counts as a new description.
    EmpresaGravada = Aparado(e, u"empresa");
    CodigoNovo = Aparado(e, u"codigo");
    DescricaoNova = Texto(e, u"descricao");
    const QString unidadeNova = Aparado(e, u"unidade");

    // The order here is the order of the questions and of the copies. The table holds only member
    // pointers and constants, nothing of a particular product, which is why it can be static.
    static const std::vector<CopiaOferecida> copias = {
        {&TEstoqueArquivos::AlterouPrecoCusto, ", deseja alterar o preço de custo em todas as empresas do grupo ??",
         {u"precocusto"}, true},
        {&TEstoqueArquivos::AlterouTributaria, ", deseja alterar o situação tributária em todas as empresas do grupo ??",
         {u"tributaria"}, false},
        {&TEstoqueArquivos::AlterouTributariaConsumidor,
         ", deseja alterar o situação tributária consumidor em todas as empresas do grupo ??", {u"tributariaconsumidor"},
         false},
        {&TEstoqueArquivos::AlterouPrecoCompra, ", deseja alterar o preço de compra em todas as empresas do grupo ??",
         {u"PrecoCompra"}, true},
        {&TEstoqueArquivos::AlterouPrecoPromocao, ", deseja alterar o preço de promoção em todas as empresas do grupo ??",
         {u"PrecoPromocao"}, true},
        {&TEstoqueArquivos::AlterouPrecoRevenda, ", deseja alterar o preço de revenda em todas as empresas do grupo ??",
         {u"PrecoRevenda", u"MargemLucroRevenda"}, true},
        {&TEstoqueArquivos::AlterouPrecoMinimo, ", deseja alterar o preço de mínimo em todas as empresas do grupo ??",
         {u"PrecoMinimo"}, true},
        {&TEstoqueArquivos::AlterouPrecoPromocaoRevenda,
         ", deseja alterar o preço de promoção de revenda em todas as empresas do grupo ??", {u"PrecoPromocaoRevenda"},
         true},
        {&TEstoqueArquivos::AlterouCustoMedio, ", deseja alterar o custo médio em todas as empresas do grupo ??",
         {u"CustoMedio"}, true},
        {&TEstoqueArquivos::AlterouPrecoVenda, "Deseja alterar o preço de venda em todas as empresas do grupo ??",
         {u"PrecoVenda", u"MargemLucro"}, true},
    };
    // Answers first: the unit of work below never waits on the user.
    const QStringList grupo = Variaveis ? Variaveis->EmpresaVisivel : QStringList();
    // Points into the static table above, so the accepted entries stay valid through every retry
    // and the user is not asked again.
    std::vector<const CopiaOferecida*> aceitas;
    // With a single visible company there is nowhere to copy to, so nothing is asked.
    if (grupo.size() > 1) {
        for (const CopiaOferecida& c : copias) {
            // Skips values that were not changed, and price copies when the option forbids them.
            // The two tax code questions have preco false and are asked whatever that option says.
            if (!(this->*c.alterou) || (c.preco && opcoes.estoquenaosincronizarpreco)) continue;
            const QString texto = QString::fromUtf8(c.pergunta);
            const QString pergunta = texto.startsWith(u',') ? UsuarioLogado + texto : texto;
            // Any answer other than "SIM" counts as a refusal.
            if (Mensagem(pergunta, TituloAtencao, QStringLiteral("?"), 0, CorAmarela) == QLatin1String("SIM")) aceitas.push_back(&c);
        }
    }

    QString recno;
    // Each pass is a complete attempt with its own unit of work. Only a suggested code lost to
    // another workstation leads to another pass; success breaks out and other failures end in
    // recusa.
    for (int tentativa = 0;; ++tentativa) {
        // Empty means that everything so far has worked. The first failure stores its reason here,
        // which blocks the later steps and the commit and ends up in the log.
        QString falha;
        bool repetido = false;
        {
            // Lives in its own block so that leaving it without a confirm rolls everything back
            // before the duplicate check, the log and the message below. The else-if chain makes
            // the kit cost, the row and the cascade depend on each other: the first to fail skips
            // the rest.
            Transacao unidade(Rede());
            if (!unidade.iniciada()) {
                falha = Rede().erro().mensagem;
            } else if (!AtualizarCustoKit(EmpresaGravada, CodigoNovo, Texto(e, u"precocusto"))) {
                falha = QStringLiteral("custo do kit");
            } else if (novo) {
                recno = InsereRegistro(e, QStringLiteral("estoque"), false);
                // InsereRegistro reports failure as the text "0". The recno is emptied so that
                // this value is not taken for a real row.
                if (recno == QLatin1String("0")) {
                    falha = QStringLiteral("inclusão");
                    recno.clear();
                }
            } else {
                recno = Texto(e, u"recno");
                if (!GravaAlteracoes(e, QStringLiteral("estoque"), recno, &inicioEdicao_)) falha = QStringLiteral("alteração");
            }
            if (falha.isEmpty()) {
                FormProceda->MostrarAvisoProcesso(QString());
                // Must run before the copies and the unit change, because it moves the dependent
                // lines to the new code and the unit statements search by that code.
                const bool ok = AposGravar(CodigoNovo, unidadeNova);
                if (ok) {
                    // Group copies the user accepted.
                    const QString agora = DataHoraLiteral(AgoraServidor());
                    for (const CopiaOferecida* c : aceitas) {
                        QStringList sets;
                        for (const char16_t* col : c->colunas) {
                            // The field's type decides the literal: numbers go through FloatSql,
                            // anything else is quoted, so a text code such as 060 keeps its
                            // leading zero.
                            const Campo campo = e.campo(QStringView(col));
                            sets << QString::fromUtf16(col) + u'=' +
                                        (campo.tipo() == TipoCampo::Real || campo.tipo() == TipoCampo::Inteiro
                                             ? FloatSql(campo.comoReal())
                                             : Aspas(campo.comoTexto()));
                        }
                        for (const QString& outra : grupo) {
                            // The saved company already has the new values. The comparison ignores
                            // case, so a different spelling of the same company is skipped too.
                            if (outra.compare(EmpresaGravada, Qt::CaseInsensitive) == 0) continue;
                            // An update only: a company that does not have this code matches no
                            // row and gains no product.
                            if (!ExecutaSql(QStringLiteral("update estoque set ") + sets.join(u',') +
                                                QStringLiteral(",atualizadodatahora=") + agora + QStringLiteral(" where codigo=") +
                                                Aspas(CodigoNovo) + QStringLiteral(" and empresa=") + Aspas(outra),
                                            nullptr, false)) {
                                falha = QStringLiteral("cópia");
                                break;
                            }
                        }
                        // The break above leaves only the loop over the companies; this one stops
                        // the remaining copies.
                        if (!falha.isEmpty()) break;
                    }
                    // The unit change comes last, as the cascade orders it.
                    if (falha.isEmpty() && !UnidadeAntiga.trimmed().isEmpty() && UnidadeAntiga.trimmed() != unidadeNova) {
                        std::vector<Passo> passos;
                        // Searches by the new code together with the old unit. If a save changes
                        // code A to B and unit PC to CX, the lines are already under B here, and a
                        // search for A would find none. Lines that carry some other unit are left
                        // alone.
                        const auto un = [&](const char* tabela) {
                            return QStringLiteral("update ") + QLatin1String(tabela) + QStringLiteral(" set unidade=") +
                                   Aspas(unidadeNova) + QStringLiteral(" where unidade=") + Aspas(UnidadeAntiga.trimmed()) +
                                   QStringLiteral(" and  codigo=") + Aspas(CodigoNovo) + EmEmpresa(EmpresaGravada);
                        };
                        // Numbers 1 to 7 are used here. The local adjustment table gets its unit
                        // after the commit and shows no banner.
                        const auto aviso8 = [](int n, const char* t) {
                            return QStringLiteral("[ %1 / 8 ] ").arg(n) + QString::fromUtf8(t) +
                                   QStringLiteral(". Aguarde um Instante !!!");
                        };
                        passos.push_back({aviso8(1, "Alterando Unidade das Vendas"), {un("vendadet")}, {}});
                        passos.push_back({aviso8(2, "Alterando Unidade de O.S"), {un("osdet")}, {}});
                        passos.push_back({aviso8(3, "Alterando Unidade em Histórico das Vendas"), {un("dethst")}, {}});
                        passos.push_back({aviso8(4, "Alterando Unidade em Histórico das O.S"), {un("osdethst")}, {}});
                        passos.push_back({aviso8(5, "Alterando Matéria Prima"), {un("matprima")}, QStringLiteral("matprima")});
                        passos.push_back({aviso8(6, "Alterando Produtos a Produzir"), {un("produtos")}, QStringLiteral("produtos")});
                        passos.push_back({aviso8(7, "Alterando Produtos Histórico"), {un("prodthst")}, QStringLiteral("prodthst")});
                        if (!Executa(passos)) falha = QStringLiteral("unidade");
                    }
                } else {
                    falha = QStringLiteral("cascata");
                }
                // Clears the banner on success and on failure alike, since Executa returns early
                // and leaves the last text standing.
                FormProceda->MostrarAvisoProcesso(QString());
            }
            // Confirmed only when no step failed. A commit that fails is treated like any other
            // failure and carries the database's own message.
            if (falha.isEmpty() && !unidade.confirma()) falha = Rede().erro().mensagem;
        }
        if (falha.isEmpty()) break;
        // After the rollback: the log row and the message survive it.
        if (novo)
            repetido = ExisteLinha(QStringLiteral("select recno from estoque where empresa=") + Aspas(EmpresaGravada) +
                                   QStringLiteral(" and codigo=") + Aspas(CodigoNovo)) == Existencia::Sim;
        // The rollback has already removed this attempt's row, so a row found under the code
        // belongs to someone else. Only a code still equal to the suggestion is replaced; one
        // typed by the user is refused instead. Passes 0 to 3 may retry, which gives five attempts
        // at most.
        if (repetido && !codigoSugerido_.isEmpty() && CodigoNovo == codigoSugerido_ && tentativa < 4) {
            // Another workstation saved the suggested code first: suggest again.
            codigoSugerido_ = SugerirCodigoProduto(EmpresaGravada);
            {
                // The guard lasts for this inner block only, so it covers just the assignment of
                // the code.
                EventosSuspensos s(e);
                e.campo(u"codigo").define(codigoSugerido_);
            }
            // Has to follow the field: the kit cost, the cascade and the copies of the next pass
            // all use this member, while the insert reads the row.
            CodigoNovo = codigoSugerido_;
            continue;
        }
        // The reason goes in brackets after the key: company 1, code 00012 and a failed cascade
        // give "1 00012 [cascata]".
        RegistraLog(QStringLiteral("Falha Gravação Estoque"),
                    EmpresaGravada + u' ' + CodigoNovo + QStringLiteral(" [") + falha + u']');
        // Both calls rely on recusa not returning. If it did, the first would run on into the
        // second message, and the second into another attempt.
        if (repetido) recusa(QStringLiteral(", código do produto já existe !!!"), QStringLiteral("codigo"));
        recusa(QStringLiteral(", o produto não foi gravado !!!"));
    }

    // The workstation's own adjustment table lives in its local database,
    // outside the shared unit of work.
    const QString ajuste = QStringLiteral("ajuste") + NumeroMaquina;
    const QString codigoAntigo = CodigoAntigo.trimmed();
    // The connection is tested first, so the table is looked up only in a local database that
    // answers. A workstation without this table simply skips the step.
    if (FormProceda->ZelvarLocal.conecta() && ExisteTabelaBanco(FormProceda->ZelvarLocal, ajuste)) {
        // The code goes before the unit, because the unit statement below searches by the new
        // code. The shared save is already committed, so a failure here does not undo it.
        if (!codigoAntigo.isEmpty() && codigoAntigo != CodigoNovo)
            // Logged by the executor; the workstation's adjustment list only names the product,
            // and a line left under the old code or unit is refused as not found when posted.
            (void)ExecutaSqlLocal(QStringLiteral("update ") + ajuste + QStringLiteral(" set Codigo=") + Aspas(CodigoNovo) +
                                      QStringLiteral(" where Codigo=") + Aspas(codigoAntigo) + EmEmpresa(EmpresaGravada),
                                  false);
        if (!UnidadeAntiga.trimmed().isEmpty() && UnidadeAntiga.trimmed() != unidadeNova)
            // Logged by the executor; the workstation's adjustment list only names the product,
            // and a line left under the old code or unit is refused as not found when posted.
            (void)ExecutaSqlLocal(QStringLiteral("update ") + ajuste + QStringLiteral(" set unidade=") + Aspas(unidadeNova) +
                                      QStringLiteral(" where unidade=") + Aspas(UnidadeAntiga.trimmed()) +
                                      QStringLiteral(" and  codigo=") + Aspas(CodigoNovo) + EmEmpresa(EmpresaGravada),
                                  false);
    }

    // The count is kept in memory for the window title, so it grows only on an insert and only
    // after the commit.
    if (novo) ++TotalProdutos;
    status(1, QStringLiteral("Gravado"));
    // The clearing waits until here because the local updates above still read the old code, the
    // old unit and the new key. Values left behind would be compared with the next product saved.
    ResetarVariaveis();
    LimpaValoresAntigos();
    EmpresaGravada.clear();
    CodigoNovo.clear();
    DescricaoNova.clear();
    inicioEdicao_.clear();
    codigoSugerido_.clear();
    if (tela.Titulo) {
        const QString base = QStringLiteral("Cadastro de Estoque (Produtos, Serviços e Matéria Prima) -  ");
        // A list query with a limit shows only part of the products, so the title then says that
        // the list is cut and suggests the filter.
        if (tela.SqlLista.contains(QLatin1String("limit"), Qt::CaseInsensitive))
            tela.Titulo(base + QString::number(TotalProdutos) +
                        QStringLiteral(" Registro(s) Mostrado últimos 100 - Use Filtro"));
        else
            tela.Titulo(base + QString::number(TotalProdutos) + QStringLiteral(" Itens"));
    }
    return recno;
}

// Runs inside the unit of work opened by Gravar and takes the company, code and description from
// the members set there. It returns false at the first failed statement, which keeps the caller
// from confirming. The code change comes first because the description statements search by the
// new code.
bool TEstoqueArquivos::AposGravar(const QString& codigoAtual, const QString&) {
    Consulta& e = Estoque;
    status(1, QStringLiteral("Gravado"));
    const QString empresa = EmpresaGravada;
    const QString antigo = CodigoAntigo.trimmed();

    // Code change
    if (!antigo.isEmpty() && antigo != CodigoNovo) {
        const QString novo = Aspas(CodigoNovo), velho = Aspas(antigo);
        // The same column is both searched and set. For A changed to B in company 1, the kit step
        // reads, quotes left out: update kit set CodigoProduto=B where CodigoProduto=A and
        // Empresa=1. With naEmpresa false the company condition is dropped and the code changes in
        // every company's lines.
        const auto set = [&](const char* tabela, const char* coluna, bool naEmpresa) {
            return QStringLiteral("update ") + QLatin1String(tabela) + QStringLiteral(" set ") + QLatin1String(coluna) + u'=' +
                   novo + QStringLiteral(" where ") + QLatin1String(coluna) + u'=' + velho +
                   (naEmpresa ? EmEmpresa(empresa) : QString());
        };
        // Steps 5, 14 and 15 pass false and therefore reach across companies; the others stay
        // within the saved one. Only steps 3, 4 and 5 tolerate a missing table.
        const std::vector<Passo> passos = {
            {Aviso15(1, "Alterando Código das Vendas"), {set("vendadet", "Codigo", true), set("grademovimento", "Codigo", true)}, {}},
            {Aviso15(2, "Alterando Código de O.S"), {set("osdet", "Codigo", true)}, {}},
            {Aviso15(3, "Alterando Serial de Compra"), {set("seriecp", "Codigo", true)}, QStringLiteral("seriecp")},
            {Aviso15(4, "Alterando Número de Série"), {set("serie", "Codigo", true)}, QStringLiteral("serie")},
            {Aviso15(5, "Alterando Código de Kit Matéria Prima"),
             {set("kitprima", "Codigo", false), set("kitprima", "CodigoProduto", false)}, QStringLiteral("kitprima")},
            {Aviso15(6, "Alterando Código em Histórico das Vendas"),
             {set("dethst", "Codigo", true), set("vendedorcom", "Codigo", true)}, {}},
            {Aviso15(7, "Alterando Código em Histórico das O.S"), {set("osdethst", "Codigo", true)}, {}},
            {Aviso15(8, "Alterando Código em Kit de Produto"), {set("kit", "CodigoProduto", true)}, {}},
            {Aviso15(9, "Alterando Matéria Prima"), {set("matprima", "Codigo", true), set("matprima", "CodigoRelacao", true)}, {}},
            {Aviso15(10, "Alterando Produtos a Produzir"), {set("produtos", "Codigo", true)}, {}},
            {Aviso15(11, "Alterando Produtos Histórico"), {set("prodthst", "Codigo", true)}, {}},
            {Aviso15(12, "Alterando Validade"), {set("validade", "Codigo", true)}, {}},
            // 13: the workstation's adjustment table, in its local database, after the unit
            {Aviso15(14, "Alterando Cotação de Estoque"), {set("cotacao", "Codigo", false)}, {}},
            {Aviso15(15, "Alterando estoque multiplo"), {set("estoquepreco", "Codigo", false)}, {}},
        };
        if (!Executa(passos)) return false;
        FormProceda->MostrarAvisoProcesso(QString());
    }

    // Short-description change, on the lines of this product only
    const QString descricaoAntiga = DescricaoAntiga;
    // A blank old description is skipped, since searching for it would match lines that never had
    // one. The comparison itself is untrimmed.
    if (!descricaoAntiga.trimmed().isEmpty() && descricaoAntiga != DescricaoNova) {
        const QString novo = Aspas(DescricaoNova), velho = Aspas(descricaoAntiga);
        // Uses the current code, which the lines already carry after the rename above.
        const QString deste = EmEmpresa(empresa) + QStringLiteral(" and Codigo=") + Aspas(codigoAtual);
        // Changes the detailed text only where it merely repeats the short one. With PARAFUSO
        // renamed to PARAFUSO 10MM, a line holding PARAFUSO in both columns is updated, while one
        // with its own detailed text keeps it.
        const auto detalhada = [&](const char* tabela) {
            return QStringLiteral("update ") + QLatin1String(tabela) + QStringLiteral(" set Detalhada=") + novo +
                   QStringLiteral(" where Detalhada=") + velho + QStringLiteral(" and Descricao=") + velho + deste;
        };
        // A line whose description differs from the old text, for example one edited on the
        // document, does not match and stays as it is.
        const auto descricao = [&](const char* tabela) {
            return QStringLiteral("update ") + QLatin1String(tabela) + QStringLiteral(" set Descricao=") + novo +
                   QStringLiteral(" where Descricao=") + velho + deste;
        };
        const auto aviso6 = [](int n, const char* t) {
            return QStringLiteral("[ %1 / 6 ] ").arg(n) + QString::fromUtf8(t) + QStringLiteral(". Aguarde um Instante !!!");
        };
        // In each pair detalhada must precede descricao: its condition needs the old text still in
        // Descricao, and the second statement replaces that text.
        const std::vector<Passo> passos = {
            {aviso6(1, "Alterando Descrição das Vendas"), {detalhada("vendadet"), descricao("vendadet")}, {}},
            {aviso6(2, "Alterando Descrição das O.S"), {detalhada("osdet"), descricao("osdet")}, {}},
            {aviso6(3, "Alterando Descrição das Vendas Histórico"), {detalhada("dethst"), descricao("dethst")}, {}},
            {aviso6(4, "Alterando Descrição das O.S"), {detalhada("osdethst"), descricao("osdethst")}, {}},
            {aviso6(5, "Alterando Descrição da Matéria Prima"), {descricao("matprima")}, QStringLiteral("matprima")},
            {aviso6(6, "Alterando Descrição de Produtos Produção"), {descricao("produtos")}, QStringLiteral("produtos")},
        };
        if (!Executa(passos)) return false;
        FormProceda->MostrarAvisoProcesso(QString());
    }

    // Synchronised columns, only for a user who sees more than one company
    if (Variaveis && Variaveis->EmpresaVisivel.size() > 1 && !FiltroEmpresasVisiveis.isEmpty()) {
        const QString agora = DataHoraLiteral(AgoraServidor());
        const struct {
            bool OpcoesEstoque::*opcao;
            const char16_t* coluna;
            // A reference to the member that holds the value from before the edit; the table is
            // rebuilt on each call and so refers to the current object.
            const QString& antes;
            // When true, an emptied or zero value is not passed on to the other companies.
            bool exigeValor;
            // Null means the column is synchronised without a banner.
            const char* aviso;
        } sincronizadas[] = {
            {&OpcoesEstoque::estoquesincronizarpeso, u"peso", PesoAntigo, true, nullptr},
            {&OpcoesEstoque::estoquesincronizartipo, u"tipoproduto", TipoAntigo, false, nullptr},
            {&OpcoesEstoque::estoquesincronizarunidade, u"unidade", UnidadeAntiga, false, nullptr},
            {&OpcoesEstoque::estoquesincronizardetalhada, u"detalhada", DetalhadaAntiga, false, nullptr},
            {&OpcoesEstoque::estoquesincronizarlocalizacao, u"localizacao", LocalizacaoAntiga, false, nullptr},
            {&OpcoesEstoque::estoquesincronizargrupo, u"Grupo", GrupoAntigo, true, "Sincronizando Grupo"},
            {&OpcoesEstoque::estoquesincronizarfornecedor, u"fornecedor", FornecedorAntigo, true, "Sincronizando Fornecedor"},
            {&OpcoesEstoque::estoquesincronizarsubgrupo, u"SubGrupo", SubGrupoAntigo, true, "Sincronizando Sub Grupo"},
            {&OpcoesEstoque::estoquesincronizarncm, u"ncm", NcmAntigo, true, "Sincronizando NCM"},
        };
        for (const auto& s : sincronizadas) {
            if (!(opcoes.*s.opcao)) continue;
            const Campo campo = e.campo(QStringView(s.coluna));
            const QString valor = campo.comoTexto();
            // An unchanged value is not sent, so differences that already exist between companies
            // survive a save that did not touch the column.
            if (valor == s.antes) continue;
            const bool numero = campo.tipo() == TipoCampo::Real || campo.tipo() == TipoCampo::Inteiro;
            // A peso changed from 2 to 0 stops here, while a cleared localizacao goes on, because
            // its exigeValor is false. Numbers are tested against zero and texts for blankness.
            if (s.exigeValor && (numero ? campo.comoReal() == 0.0 : valor.trimmed().isEmpty())) continue;
            if (s.aviso) FormProceda->MostrarAvisoProcesso(QString::fromUtf8(s.aviso));
            // The company filter is pasted in as a finished condition after "and". The test for a
            // non-empty filter above is what keeps this statement complete.
            if (!ExecutaSql(QStringLiteral("update estoque set ") + QString::fromUtf16(s.coluna) + u'=' +
                                (numero ? FloatSql(campo.comoReal()) : Aspas(valor)) + QStringLiteral(",atualizadodatahora=") +
                                agora + QStringLiteral(" where codigo=") + Aspas(codigoAtual) + QStringLiteral(" and ") +
                                FiltroEmpresasVisiveis,
                            nullptr, false))
                return false;
        }
    }
    return true;
}

// ---- code suggestion ----------------------------------------------------------------------------

QString TEstoqueArquivos::SugerirCodigoProduto(const QString& empresa) {
    // Only proposes a code and reserves nothing. Another workstation may save the same one first,
    // which is the case the retry in Gravar handles.
    FormProceda->MostrarAvisoProcesso(QStringLiteral("Tentando Sugerir Código"));
    qint64 proximo = 1;
    int largura = 5;
    ProximoCodigoNumerico(empresa, proximo, largura);
    // Stored before any padding below, because the duplicate check and the returned text must use
    // the same width.
    TamanhoCodigo = largura;
    qint64 resultado = proximo;
    // With a filter active, the suggestion continues the numbering of the filtered products
    // instead of using the general next number.
    if (tela.FiltroAtivo) {
        const QString condicao = tela.Filtro ? tela.Filtro->condicoes().trimmed() : QString();
        // Codes with letters or the listed punctuation are left out, and the rest are compared as
        // numbers, so 10 ranks above 9. The company is not part of this query unless the filter's
        // own conditions name it.
        const QString maior = ValorSql(
            QStringLiteral("select max(cast(codigo as unsigned)) from estoque where codigo not regexp \"[A-Z]\" and codigo not "
                           "regexp \"[.,!@#$%^&*-]\" and cast(codigo as unsigned)>0") +
            (condicao.isEmpty() ? QString() : QStringLiteral(" and (") + condicao + u')'));
        if (maior.trimmed().isEmpty()) {
            resultado = 1;
        } else {
            // A highest code of 120 gives 121, looked up as 00121 when the width is 5. If the
            // company already has that code, the general next number is used instead.
            const qint64 candidato = TextoParaInteiro(maior) + 1;
            const bool existe = ExisteLinha(QStringLiteral("select recno from estoque where empresa=") + Aspas(empresa) +
                                            QStringLiteral(" and codigo=") + Aspas(ZerosEsquerda(candidato, TamanhoCodigo))) ==
                                Existencia::Sim;
            resultado = existe ? proximo : candidato;
        }
    }
    FormProceda->MostrarAvisoProcesso(QString());
    return ZerosEsquerda(resultado, TamanhoCodigo);
}
