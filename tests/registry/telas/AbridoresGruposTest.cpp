// The openers of the stock, tax, finance, transport, SPED, union, clinic,
// organizer and system tables on the test server (offscreen): every one
// opened through the form registry as its callers open it, its caption,
// rights keys (as each table gives them), display mode and pages checked;
// then the behaviour some of them add.

#include "support/ApresentadorModal.h"
#include "support/ImprimeQString.h"
#include "support/Pessoa.h"
#include "support/SqlTeste.h"

#include "core/Direitos.h"
#include "core/Globais.h"
#include "formularios/RegistroFormularios.h"
#include "platform/db/ModeloConsulta.h"
#include "platform/report/PreviewGenWord.h"
#include "platform/sys/Caminhos.h"
#include "platform/sys/ListaImpressoras.h"
#include "platform/texto/Rtf.h"
#include "common/telas/Calendario.h"
#include "common/telas/QxFoto.h"
#include "platform/ui/ControlesDados.h"
#include "platform/ui/EditorRico.h"
#include "platform/ui/PaginaWebDados.h"
#include "platform/ui/ImageGen.h"
#include "registry/Abridores.h"
#include "registry/telas/TabelasAdmin.h"
#include "schema/Declaracao.h"
#include "schema/RegistroTabelas.h"
#include "support/ApresentadorRoteirizado.h"
#include "support/CapturaTela.h"
#include "printing/DadosRelatorio.h"
#include "printing/telas/Genericos.h"

#include <QApplication>
#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextCursor>
#include <QTextDocument>
#include <QToolButton>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QTextEdit>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>

#include <malloc.h>

namespace {

// Decodes the literal as UTF-8. The expected captions, messages and column data carry accents, and
// a Latin-1 conversion would turn each accented letter into two characters, so no comparison with
// a window's text would match.
QString G(const char* t) { return QString::fromUtf8(t); }

// "prefix" rows of the tables: delete, include, [print,] edit.
QString Prefixo(const char* prefixo, bool imprime) {
    const QString p = G(prefixo);
    // Both %1 markers take the same prefix, because arg() replaces every occurrence of the lowest
    // marker. Prefixo("grupo", true) gives
    // "excluir=grupoexcluir;incluir=grupoincluir;imprimir=grupoimprimir;alterar=grupoalterar". The
    // order counts, since the result is compared as one string with what Chaves() builds; a table
    // that lists its rights in another order has its string written out in full.
    QString s = G("excluir=%1excluir;incluir=%1incluir;").arg(p);
    if (imprime) s += G("imprimir=%1imprimir;").arg(p);
    return s + G("alterar=%1alterar").arg(p);
}

// Flattens an opener's rights into "action=key" pairs joined by semicolons, in the order
// DireitosAbridor gives them, so one string comparison checks actions, keys and order together. An
// opener without rights gives an empty string.
QString Chaves(const DefinicaoAbridor& d) {
    QStringList l;
    for (const DireitoAbridor& a : DireitosAbridor(d)) l << a.acao + u'=' + a.chave;
    return l.join(u';');
}

// Fixture shared by the tests. Most of them prepare rows through banco(), set the global rights
// and user type, open a window with abre(), inspect it and delete it. The rights list, the user
// type, the form registry and the table hook are globals, so what one test leaves there is what
// the next finds unless it is reset.
class AbridoresGrupos : public SqlTeste {
protected:
    void SetUp() override {
        SqlTeste::SetUp();
        // Leaving SetUp early does not stop the test body, which is why each test repeats the
        // preparado() check and skips by itself.
        if (!preparado()) return;
        // A table an opener reads is created from its declaration, as the
        // query routine does at a customer's.
        RegistroTabelas();
        // The hook is global and stays in force for the whole test; TearDown sets it back to
        // nullptr so that it does not reach tests of other fixtures.
        ReestruturaTabelaGancho = [](const QString& nome) { return ReestruturaTabela(nome); };
        // The registry is emptied before the table screens are registered, so a form registered by
        // an earlier test cannot answer for one of these names.
        LimpaRegistroFormularios();
        RegistraTelasTabelas();
    }
    // Runs also after a failed ASSERT or a skip. A test that stops halfway never reaches its own
    // delete, so its windows are collected and freed here, before the base fixture is taken down.
    void TearDown() override {
        // Guarded pointers, because deleting one window can destroy another that it owns. The
        // pointer to that one then reads null, and deleting null does nothing.
        QList<QPointer<QWidget>> janelas;
        // Windows are recognised by their object name, "TabelasAdmin", which is not the class name
        // TTabelasAdmin that the registry uses.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->objectName() == u"TabelasAdmin") janelas << w;
        for (const QPointer<QWidget>& w : janelas) delete w.data();
        LimpaRegistroFormularios();
        ReestruturaTabelaGancho = nullptr;
        SqlTeste::TearDown();
    }
    // Opens an opener as a caller does; a modal window is noted and closed
    // as soon as it shows.
    TTabelasAdmin* abre(const QString& nome, const QStringList& argumentos, bool* modal = nullptr) {
        // The form is created first and the opener is called on it afterwards, which leaves room
        // to queue the timer below in between. The caller owns the window that is returned and has
        // to delete it.
        QWidget* form = CriaFormulario(G("TTabelasAdmin"));
        // The opener may free the form before it returns. The guard then reads null and abre()
        // returns null instead of a dangling pointer.
        QPointer<QWidget> guarda(form);
        // Gives the timer's handler somewhere to write when the caller does not ask about
        // modality. Being static, it outlives the call.
        static bool ignorado;
        bool* m = modal ? modal : &ignorado;
        *m = false;
        // Queued before the opener is called, because a modal opener does not return while its
        // window is shown. The timer fires inside that window's event loop, notes the modality and
        // hides the window, which lets the opener go on. With the form as context, the handler is
        // dropped if the form dies first.
        QTimer::singleShot(0, form, [form, m] {
            if (form->isModal() || form->windowModality() != Qt::NonModal) {
                *m = true;
                form->hide();
            }
        });
        ChamaEntrada(form, G("TTabelasAdmin"), PedidoEntrada{nome, argumentos, false});
        // A window that is not modal has run no loop of its own, so the timer gets its turn here
        // at the latest. It finds nothing to note and the window stays visible.
        QCoreApplication::processEvents();
        return qobject_cast<TTabelasAdmin*>(guarda.data());
    }
    // The captions of the visible pages of the page area.
    static QStringList Paginas(TTabelasAdmin* w) {
        QStringList p;
        for (int i = 0; i < w->Pg->count(); ++i)
            if (w->Pg->isTabVisible(i)) p << w->Pg->tabText(i);
        return p;
    }
};

// One opener with everything expected of its window. It is filled by position, so a new field
// belongs at the end with a default value, or every row of the table has to change.
struct CasoGrupo {
    const char* nome;
    // An empty list, a list holding one empty string and a list holding "M" are three different
    // calls. For the price tables, for instance, the empty string opens a window that is not modal
    // and "M" a modal one.
    QStringList argumentos;
    const char* legenda;  // the window's title
    bool modal;
    // In the form Chaves() builds. The key "true" means always allowed, "false" never, and
    // anything else is a right looked up for the user. An empty string stands for an opener that
    // declares no rights.
    QString chaves;       // as the table gives them
    QStringList paginas;  // visible pages of the page area, in tab order
    // Size of the page area in percent of the window, as the zoom test below shows: 65 in a window
    // 1000 wide gives 650. Rows that leave it out expect 0.
    int tag = 0;
    // True when the page area sits at the right of the grid, where its size is a width; otherwise
    // its size is a height.
    bool direita = false;
    // Column names of the word pages. They serve twice: as the tail of the visible page captions
    // and as the filled entries of ColunasWord.
    QStringList palavras = {};
    // Entries of the listing type list in the order shown, empty where the opener offers no
    // choice.
    QStringList listagens = {};
};

}  // namespace

// Runs each row of the table twice, once with all rights and once with none, and compares the
// window with the row. Before that the table itself is checked against the catalogue, so an opener
// cannot be added there without an expectation here.
TEST_F(AbridoresGrupos, EveryOpenerOpensWithItsCaptionRightsModeAndPages) {
    if (!preparado()) GTEST_SKIP();
    // Rights of the transport document lists. Every value is a literal and none is a key, so the
    // buttons must look the same in both runs below, with printing off in each.
    const QString forcados = G("excluir=true;incluir=true;alterar=true;imprimir=false");
    // The two listing types shared by the union records that have a word page; the contribution
    // type and contracting body tables have none.
    const QStringList sind{G("Listagem Sintética"), G("Papel Timbrado (1 folha)")};
    const QStringList semArg{QString()};
    // Document number, document type and part. Editarlocalcargadescarga turns the "c" into "Local
    // carregamento"; the driver list also opens with the first two alone, as a later test does.
    const QStringList doc{G("15"), G("MDFe"), G("c")};
    // Rows follow the field order of CasoGrupo and stop at the last value that differs from its
    // default. The test inserts no records, and the expected captions count 0. Where an argument
    // is part of the title, as with the period of EditarSaldo, it is repeated inside the caption.
    const CasoGrupo casos[] = {
        // ---- stock and taxes
        {"EditarGrupo", semArg, " Grupo de Estoque - 0 Registro(s)", true, Prefixo("grupo", true),
         {G("Imagem Grupo Fast Food"), G("Imagem do Grupo"), G("Imagem Tablet")}, 60},
        {"EditarSubGrupo", semArg, " Sub-Grupo de Estoque - 0 Registro(s)", true, Prefixo("subgrupo", true),
         {G("Imagem do Sub Grupo")}},
        {"EditarGruSub", semArg, " Grupo x SubGrupo de Estoque - 0 Registro(s)", true, Prefixo("grusub", false), {}},
        {"EditarUnidade", semArg, " Unidade de Estoque - 0 Registro(s)", false,
         G("alterar=alterarunidade;excluir=excluirunidade;incluir=incluirunidade;imprimir=imprimirunidade"), {}},
        {"EditarNatureza", semArg, " Natureza da Operação - 0 Registro(s)", false,
         G("incluir=true;imprimir=true;excluir=true;alterar=true"), {}},
        {"EditarTributo", semArg, " Situação Tributária - 0 Registro(s)", false, Prefixo("tributo", false), {}},
        {"EditarTribPisCofins", semArg, " Pis e Cofins - 0 Registro(s)", false, Prefixo("piscofins", false), {}},
        {"EditarIpi", semArg, " Código cst de Ipi - 0 Registro(s)", false,
         G("alterar=ipialterar;excluir=ipiexcluir;incluir=ipiincluir"), {}},
        {"EditarTabCEST", semArg, " Código Especificador da Substituição Tributária – CEST - 0 Registro(s)", true,
         G("incluir=true;alterar=true;excluir=true;imprimir=false"), {G("Descrição"), G("Alguns NCM associados")}},
        {"EditarGradeDesc1", semArg, " Grade descrição 1 - 0 Registro(s)", true, Prefixo("gradedesc1", false), {}},
        {"EditarGradeDesc2", semArg, " Grade descrição 2 - 0 Registro(s)", true, Prefixo("gradedesc2", false), {}},
        {"EditarGradeMovimento", {G("M")}, " Movimentação de Grade - 0 Registro(s)", true,
         G("incluir=tabeladestinoincluir;excluir=tabeladestinoexcluir;alterar=tabeladestinoalterar"), {}},
        {"EditarCodOrigFornec", {G("M")}, " Relação de Produtos - Associação entre códigos - 0 Registro(s)", true,
         G("excluir=true;incluir=false;imprimir=true;alterar=true"), {}},
        {"EditarImgFastFood", semArg, " Imagens FastFood - 0 Registro(s)", true,
         G("excluir=false;incluir=true;imprimir=true;alterar=true"), {G("Imagem Fast Food")}},
        {"EditarImgGrupoFastFood", semArg, " Imagens Grupo Fast Food - 0 Registro(s)", true,
         G("excluir=false;incluir=true;imprimir=true;alterar=true"), {G("Imagem Fast Food")}},
        {"EditarEstoquePreco", semArg, " Multiplos Preços de produto - 0 Registro(s)", false,
         Prefixo("estoquemultiplo", true), {G("Itens relacionados")}, 65, true},
        {"EditarKit", semArg, " Kit de Produtos - 0 Registro(s)", false,
         G("excluir=excluirkit;incluir=incluirkit;imprimir=imprimirkit;alterar=alterarkit"), {}},
        {"EditarSint60A", semArg, " Arquivo Sintegra Tipo 60 A - 0 Registro(s)", false,
         G("excluir=true;incluir=true;alterar=true;imprimir=true"), {G("Dados Complementares")}},
        {"Editaribptax", {G("M")}, " Tabela Ibptax - 0 Registro(s)", true,
         G("alterar=false;excluir=false;incluir=false;gravar=false;cancelar=false"), {}},
        // ---- finance
        {"EditarConta", semArg, " Conta Corrente - 0 Registro(s)", false,
         G("excluir=CprExcluirConta;incluir=CprIncluirConta;imprimir=CprImprimirConta;alterar=CprAlterarConta"),
         {G("Dados Complementares")}},
        {"EditarBanco", semArg, " Tabela de bancos - 0 Registro(s)", true,
         G("excluir=CprExcluirBanco;incluir=CprIncluirBanco;imprimir=CprImprimirBanco;alterar=CprAlterarBanco"),
         {G("Observação para Boleto")}, 20},
        {"EditarFormaPag", semArg, " Forma de Pagamento - 0 Registro(s)", false,
         G("excluir=CprExcluirFPagamento;incluir=CprIncluirFPagamento;imprimir=CprImprimirFPagamento;"
           "alterar=CprAlterarFPagamento"),
         {G("Dados Complementares")}},
        {"EditarCcustoP", semArg, " Centro de Resultado - 0 Registro(s)", false,
         G("excluir=CprExcluirCPrincipal;incluir=CprIncluirCPrincipal;imprimir=CprImprimirCPrincipal;"
           "alterar=CprAlterarcPrincipal"),
         {G("Plano de Contas")}, 35, true, {},
         {G("Listagem Centro de Resultados"), G("Listagem Centro de Resultados(Analítica)")}},
        {"EditarCcustoS", semArg, " Plano de contas - 0 Registro(s)", false,
         G("excluir=CprExcluirCSecundario;incluir=CprIncluirCSecundario;imprimir=CprImprimirCSecundario;"
           "alterar=CprAlterarcSecundario"),
         {}, 0, false, {}, {G("Listagem Plano de Contas"), G("Listagem Plano de Contas(Analítica)")}},
        {"EditarMaster", semArg, " Centro Resultado Master - 0 Registro(s)", false,
         G("excluir=masterexcluir;incluir=masterincluir;alterar=masteralterar"), {}},
        {"EditarRateio", semArg, " Rateio de Plano de Contas - 0 Registro(s)", false,
         G("excluir=excluirrateio;incluir=incluirrateio;alterar=alterarrateio"), {}},
        {"EditarSaldo", {G("01/01/2026 até 31/01/2026")}, " Saldo de Conta Bancária 01/01/2026 até 31/01/2026 - 0 Registro(s)",
         true, G("excluir=false;incluir=false;gravar=false;alterar=false;imprimir=CprImprimirSaldo"), {}},
        {"EditarPerfilBancoNome", semArg, " Nome dos arquivos - 0 Registro(s)", false,
         G("excluir=castellanyperfilbcnomeexcluir;incluir=castellanyperfilbcnomeincluir;"
           "alterar=castellanyperfilbcnomealterar;imprimir=false"),
         {}},
        {"EditarTabOco", semArg, " Tabela de Ocorrência de Cobrança - 0 Registro(s)", false,
         G("excluir=true;incluir=true;imprimir=true;alterar=true"), {}},
        {"EditarOcorreuHst", semArg, " Registro de cobranças - 0 Registro(s)", false, QString(), {G("Observação")}, 30},
        // ---- transport documents
        {"EditarVeiculoFiscal", {}, " Relação de veículos - 0 Registro(s)", true, forcados, {G("Dados Complementares")}},
        {"EditarCondutores", doc, " Relação de condutores - MDFe - 0 Registro(s)", true, forcados, {}},
        {"EditarRelacaoReboque", doc, " Relação de veículo de tração / reboque - MDFe - 0 Registro(s)", true, forcados, {}},
        {"EditarValePedagio", doc, " Relação de vale pedagio - MDFe - 0 Registro(s)", true, forcados, {}},
        {"Editarlocalcargadescarga", doc, " Local carregamento - MDFe - 0 Registro(s)", true, forcados, {}},
        {"EditarReferenciada", doc, " Chave de notas referênciadas - MDFe - 0 Registro(s)", true, forcados, {}},
        {"EditarunidadeTransporteCarga", {G("3"), G("CTe"), G("T")}, " Unidade de transporte - CTe - 0 Registro(s)", true,
         forcados, {}},
        {"EditarLacres", {G("3"), G("CTe"), G("Transporte")}, " Lacres - Transporte - 0 Registro(s)", true, forcados, {}},
        {"EditarCpfCnpjAutorizado", doc, " CNPJ e CPF autorizados - MDFe - 0 Registro(s)", true, forcados, {}},
        {"EditarUfPercurso", doc, " Local ufpercurso - MDFe - 0 Registro(s)", true, forcados, {}},
        // ---- SPED and PIS/COFINS
        {"EditarSpedF100", {}, " Registro F100 - 0 Registro(s)", false, Prefixo("spedf100", false), {G("Descrição detalhada")}},
        {"EditarSpedF120", {}, " Registro F120 - 0 Registro(s)", false, Prefixo("spedf120", false), {G("Descrição detalhada")}, 55},
        {"EditarSpedF130", {}, " Registro F130 - 0 Registro(s)", false, Prefixo("spedf130", false), {G("Descrição detalhada")}, 55},
        {"EditarSpedF600", {}, " Registro F600 - 0 Registro(s)", false, Prefixo("spedf600", false), {}},
        {"EditarSpedF700", {}, " Registro F700 - 0 Registro(s)", false, Prefixo("spedf700", false), {}},
        {"EditarSpedF800", {}, " Registro F800 - 0 Registro(s)", false, Prefixo("spedf800", false), {}},
        {"EditarSped1", {}, " Registro 1 - 0 Registro(s)", false, Prefixo("sped1", false), {}},
        {"EditarSpedF1200", {}, " Registro 1200 - 0 Registro(s)", true, Prefixo("sped1200", false), {}},
        {"EditarSpedF1210", {}, " Registro 1210 - 0 Registro(s)", true, Prefixo("sped1210", false), {}},
        {"EditarPisServico", {G("M")}, " Código de serviço - 0 Registro(s)", true, Prefixo("pisservico", false), {}},
        {"EditarPisAnp", {G("M")}, " Código de combustivel e solvente - 0 Registro(s)", true, Prefixo("pisanp", false), {}},
        {"EditarPisCredito", {G("M")}, " Código de crédito base de cálculo - 0 Registro(s)", true, Prefixo("piscredito", false), {}},
        {"EditarPisRetencao", {G("M")}, " Código de Retenção Pis e Cofins - 0 Registro(s)", true, Prefixo("pisretencao", false), {}},
        {"EditarGeneroItem", {G("M")}, " Gênero do ítem Pis Cofins - 0 Registro(s)", true, Prefixo("generoitem", false), {}},
        // ---- union office
        {"EditarSindicatoDocumento", {G("M"), G("7")}, " Secretária Geral - 0 Registro(s)", true,
         Prefixo("sindicatodocumento", true), {G("Dados Complementares"), G("Envolvidos"), G("Complemento")}, 40, false,
         {G("texto"), G("resposta")}, sind},
        {"EditarSindicatoDespesa", {G("M"), G("7")}, " Relação de Despesas - 0 Registro(s)", true,
         Prefixo("sindicatodespesa", true), {G("Dados Complementares")}, 40, false, {G("motivo")}, sind},
        {"EditarSindicatoProcesso", {G("M"), G("7")}, " Acompanhamento de Processo - 0 Registro(s)", true,
         Prefixo("sindicatoprocesso", true), {G("Dados Complementares")}, 0, false, {G("pauta")}, sind},
        {"EditarSindicatoJuridico", {G("M"), G("7")}, " Acompanhamento Jurídico - 0 Registro(s)", true,
         Prefixo("sindicatojuridico", true), {G("Dados Complementares")}, 0, false, {G("observacao")}, sind},
        {"EditarSindicatoLicitacao", {G("M"), G("7")}, " Acompanhamento de Licitação - 0 Registro(s)", true,
         Prefixo("sindicatolicitacao", true), {G("Dados Complementares"), G("Endereço completo da obra")}, 0, false,
         {G("obs")}, sind},
        {"EditarSindicatoComunicacao", {G("M"), G("7")}, " Comunicação - 0 Registro(s)", true,
         G("imprimir=sindicatocomunicacaoimprimir;excluir=sindicatocomunicacaoexcluir;"
           "incluir=sindicatocomunicacaoincluir;alterar=sindicatocomunicacaoalterar"),
         {}, 45, true, {G("parecer")}, sind},
        {"EditarSindicatoTipoContribuicao", {G("M")}, " Tipo de contribuição - 0 Registro(s)", true,
         Prefixo("sindicatotipocontribuicao", false), {}},
        {"EditarSindicatoOrgao", {G("M")}, " Orgão contratante - 0 Registro(s)", true, Prefixo("sindicatoorgao", true), {}},
        // ---- pet clinic and dental clinic
        {"EditarPetVacina", {G("M")}, " Tabela de Vacinas - 0 Registro(s)", true,
         G("excluir=petvacinaexcluir;incluir=petvacinaincluir;alterar=petvacinaalterar;imprimir=petvacinaimprimir"),
         {G("Aplicação")}},
        {"EditarPetEspecie", {G("M")}, " Tabela de Espécies - 0 Registro(s)", true,
         G("excluir=petespecieexcluir;incluir=petespecieincluir;alterar=petespeciealterar;imprimir=true"), {}},
        {"EditarPetHabitacao", {G("M")}, " Tabela de habitação do animal - 0 Registro(s)", true,
         Prefixo("pethabitacao", false), {}},
        {"EditarPetPelagem", {G("M")}, " Tabela de Pelagem - 0 Registro(s)", true, Prefixo("petpelagem", true), {}},
        {"EditarPetSituacao", {G("M")}, " Tabela de situação do atendimento - 0 Registro(s)", true,
         G("excluir=petsituacaoexcluir;incluir=petsituacaoincluir;alterar=petsituacaoalterar;"
           "imprimir=petsituacaoimprimir"),
         {}},
        {"EditarPetExame", {G("M")}, " Tabela de Exames - 0 Registro(s)", true, Prefixo("petexame", false),
         {G("Aplicação"), G("Mascara")}, 55},
        {"EditarPetRaca", {G("M")}, " Tabela de Raças - 0 Registro(s)", true,
         G("excluir=petracaexcluir;incluir=petracaincluir;alterar=petracaalterar;imprimir=true"),
         {G("Imagem do Animal")}, 50, true},
        {"EditarPetLaboratorio", {G("M")}, " Tabela de Laboratório - 0 Registro(s)", true,
         G("excluir=petlaboratorioexcluir;incluir=petlaboratorioincluir;alterar=petlaboratorioalterar;imprimir=false"),
         {}},
        {"EditarDentalMotivo", {G("M")}, " Motivo da Consulta - 0 Registro(s)", true,
         G("excluir=true;incluir=true;alterar=true"), {G("Imagem")}},
        {"EditarEspDente", {G("M")}, " Especialidade - 0 Registro(s)", true, G("excluir=true;incluir=true;alterar=true"), {}},
        // ---- organizer, staff and projects
        {"EditarParlexOrganizerDepartamento", semArg, " Tabela de Departamentos - 0 Registro(s)", false,
         Prefixo("parlexorganizerdepartamento", true), {}, 40, true, {G("missao")}},
        {"EditarDepartamento", {G("M")}, " Tabela de Departamentos - 0 Registro(s)", true,
         Prefixo("tabelasdepartamento", true), {}, 40, true, {G("missao")}},
        {"EditarSetor", semArg, " Tabela de Setor - 0 Registro(s)", false, Prefixo("parlexorganizersetor", true),
         {G("Descrição das funções")}, 40, true},
        {"EditarFuncao", {}, " Tabela de Funções - 0 Registro(s)", false, Prefixo("parlexorganizerfuncao", true),
         {G("Definição das responsabilidades da funcão")}, 70, true},
        {"EditarAssunto", {}, " Assunto do Parlex - 0 Registro(s)", false,
         G("incluir=parlexassuntoincluir;excluir=parlexassuntoexcluir;alterar=parlexassuntoalterar"),
         {G("Descrição do Assunto")}, 45},
        {"EditarPriori", {}, " Tipo de Prioridade - 0 Registro(s)", true,
         G("incluir=true;excluir={supervisor};alterar={supervisor}"), {}},
        {"EditarCorreio", {}, " Controle de Correspondência - 0 Registro(s)", false, Prefixo("castellanycorreio", false), {}},
        {"EditarVentroPerfil", {}, " Perfil do Ventro Atividades - 0 Registro(s)", false, Prefixo("ventroperfilatv", false),
         {}, 35, false, {G("descricaoatividade")}},
        {"EditarTreinamento", {G("M")}, " Tabela de Treinamento - 0 Registro(s)", true,
         Prefixo("castellanytreinamento", false), {}, 50, true, {G("conteudobasico")}},
        {"EditarProjetoTabTipo", {G("M")}, " Tipo da etapa do projeto - 0 Registro(s)", true,
         Prefixo("castellanyprojetotabelatipo", false), {}},
        {"EditarProjetoTabOrigem", {G("M")}, " Origem da etapa do projeto - 0 Registro(s)", true,
         Prefixo("castellanyprojetotabelaorigem", false), {}},
        {"EditarPerfilGrupo", {G("M")}, " Grupo de Perfil - 0 Registro(s)", true, Prefixo("castellanyperfilgrupo", false), {}},
        {"EditarPesquisaPer", {}, " Perguntas para pesquisa de satisfação - 0 Registro(s)", true,
         G("excluir=true;incluir=true;alterar=true;imprimir=false"), {G("Perguntas")}, 50, true},
        // ---- system and back office
        {"EditarUsuarios", {}, " Usuários Ativos no Sistema - 0 Registro(s)", false,
         G("excluir=true;gravar=false;incluir=false;alterar=false"), {}},
        {"EditarSincronia", {}, " Sincronização de Banco de Dados (micro local) - 0 Registro(s)", false,
         G("excluir=false;incluir=false;alterar=false"),
         {G("Conteúdo da Busca / Comando Sql"), G("Retorno da Sincronização de Banco de Dados")}},
        {"EditarSysInt", semArg, " Mensagens do sistema - 0 Registro(s)", false,
         G("excluir=false;incluir=false;imprimir=false;alterar=false"), {G("Informação - duplo click para editar")}},
        {"EditarModulos", {G("M")}, " Módulos - Zelvar - 0 Registro(s)", true,
         G("excluir=sitetobrixmodulosexcluir;incluir=sitetobrixmodulosincluir;alterar=sitetobrixmodulosalterar"),
         {G("Dados Complementares"), G("Descrição Resumida"), G("Site"), G("Descrição Detalhada"), G("Site")}, 50, true},
        {"EditarWebHospedagem", {G("M")}, " Hospedagem dados Web - 0 Registro(s)", true,
         G("alterar=true;excluir=true;incluir=true"), {}},
        {"EditarEmailPergunta", {}, " Perguntas para validação de email - 0 Registro(s)", true,
         Prefixo("sitetobrixemailpergunta", false), {}},
        {"EditarProjetoEtapaScript", {}, " Script para debugação de software - 0 Registro(s)", true,
         G("incluir=true;alterar=true;excluir=true;imprimir=false;upload=true"),
         {G("Descrição resumida"), G("Script programador"), G("Módulos")}},
    };
    // Every row of the catalogue after the general lists is in the table.
    QSet<QString> vistos;
    // Collects the names that have a row, for the check of the catalogue against the table. The
    // opposite direction is covered in the main loop, where a row whose name is not in the
    // catalogue stops the test.
    for (const CasoGrupo& c : casos) vistos.insert(G(c.nome));
    // Names allowed to be in the catalogue without a row in this table. A new opener must get a
    // row above or be named here, otherwise the loop below fails with its name.
    const QSet<QString> gerais{G("EditarEstado"), G("EditarCidade"), G("EditarBairro"), G("EditarLogradouro"),
                               G("EditarCep"), G("EditarPais"), G("EditarCivil"), G("EditarProfissao"),
                               G("EditarSituacao"), G("EditarAtividad"), G("EditarTipoCli"), G("EditarTipoSer"),
                               G("EditarCiente"), G("EditarIndica"), G("EditarExtra1"), G("EditarExtra2"),
                               G("EditarExtra3"), G("EditarDolar"), G("EditarTabOcor"), G("EditarDescConvenio"),
                               G("EditarMotivoCancela"), G("EditarDestino"), G("EditarJusTipo"), G("EditarJusStatus"),
                               G("EditarGrupoBens"), G("EditarSubGrupoBens"), G("EditarVendedorGrupoSalario"),
                               G("EditarPontoOco"), G("EditarTransportadora"), G("EditarOrgaoExpedidor"),
                               G("Editardocumento")};
    for (const DefinicaoAbridor& d : CatalogoAbridores())
        EXPECT_TRUE(vistos.contains(d.nome) || gerais.contains(d.nome)) << d.nome.toStdString();

    for (const CasoGrupo& c : casos) {
        SCOPED_TRACE(c.nome);
        // A pointer into the catalogue, null for an unknown name. It is asserted because the
        // rights are read through it just below.
        const DefinicaoAbridor* d = ProcuraAbridor(G(c.nome));
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(Chaves(*d), c.chaves);
        // The rights list and the user type change together. The list decides ordinary keys, while
        // a key such as {supervisor} in EditarPriori depends on the user type; the first run
        // satisfies both and the second neither. They are set before the window opens because its
        // buttons are checked as the opener left them.
        for (bool comDireitos : {true, false}) {
            proceda().ListaDireitos = comDireitos ? ChavesAbridores() : QStringList();
            TipoUsuarioLogado = comDireitos ? G("SUPERVISOR") : G("VENDEDOR");
            bool modal = false;
            TTabelasAdmin* w = abre(G(c.nome), c.argumentos, &modal);
            ASSERT_NE(w, nullptr);
            EXPECT_FALSE(EhFormularioProvisorio(w));
            EXPECT_EQ(w->windowTitle(), G(c.legenda));
            EXPECT_EQ(modal, c.modal);
            for (const DireitoAbridor& a : DireitosAbridor(*d)) {
                // Translates an action into the name of its button. The names do not always match:
                // "alterar" belongs to BtEditar. Whatever is not listed falls through to BtUpload,
                // so a new action needs a branch of its own before its rows can pass.
                const QString botao = a.acao == u"excluir"    ? G("BtExcluir")
                                      : a.acao == u"incluir"  ? G("BtIncluir")
                                      : a.acao == u"imprimir" ? G("BtImprimir")
                                      : a.acao == u"alterar"  ? G("BtEditar")
                                      : a.acao == u"gravar"   ? G("BtGravar")
                                      : a.acao == u"cancelar" ? G("BtCancelar")
                                                              : G("BtUpload");
                // "true" is enabled in both runs, "false" in neither, and a named key only in the
                // run with rights. With "incluir=true;excluir={supervisor}" the include button is
                // therefore enabled twice and the delete button once.
                const bool livre = a.chave == u"true" || (a.chave != u"false" && comDireitos);
                EXPECT_EQ(w->botao(botao)->isEnabled(), livre) << a.acao.toStdString() << ' ' << comDireitos;
            }
            // With no rights declared the loop above has nothing to check, so the three editing
            // buttons are asked for by name. They must be disabled even in the run that holds all
            // rights.
            if (c.chaves.isEmpty())
                for (const char* b : {"BtExcluir", "BtIncluir", "BtEditar"}) EXPECT_FALSE(w->botao(G(b))->isEnabled()) << b;
            // The word pages follow the memo pages, captioned by their column.
            EXPECT_EQ(Paginas(w), c.paginas + c.palavras);
            EXPECT_EQ(w->PgTag, c.tag);
            EXPECT_EQ(w->PgDireita, c.direita);
            // ColunasWord has an entry per word page, empty where the page is unused. Only the
            // filled ones are compared, in page order.
            QStringList palavras;
            for (const QString& p : w->ColunasWord)
                if (!p.isEmpty()) palavras << p;
            EXPECT_EQ(palavras, c.palavras);
            QStringList listagens;
            for (int i = 0; i < w->CbTipoListagem->count(); ++i) listagens << w->CbTipoListagem->item(i)->text();
            EXPECT_EQ(listagens, c.listagens);
            // Freed inside the loop so that the second run starts from a new window and not from
            // the state the first one left.
            delete w;
        }
    }
}

// Opens the two tables that have a detail grid with a few rights at a time and reads the state of
// the four detail buttons.
TEST_F(AbridoresGrupos, DetailButtonsOfPriceTablesAndResultCentresFollowTheirRights) {
    if (!preparado()) GTEST_SKIP();
    const struct {
        const char* abridor;
        QStringList direitos;
        // In these cases the save button is enabled wherever include or change is, and disabled
        // when the user holds no right at all.
        bool incluir, excluir, alterar, salvar;
    } casos[] = {
        {"EditarEstoquePreco", {G("estoquemultiploalterar")}, false, false, true, true},
        {"EditarEstoquePreco", {}, false, false, false, false},
        {"EditarEstoquePreco", {G("estoquemultiploincluir")}, true, false, false, true},
        {"EditarCcustoP", {G("cprincluirprisec")}, true, false, false, true},
        {"EditarCcustoP", {G("cpralterarprisec"), G("cprexcluirprisec")}, false, true, true, true},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.abridor);
        // Replaces the whole list, so the window sees only the rights named in the case and
        // nothing left from the previous one.
        proceda().ListaDireitos = c.direitos;
        // Opened with "M". abre() may already have hidden the window by the time it returns, but
        // the enabled state of its buttons can still be read.
        TTabelasAdmin* w = abre(G(c.abridor), {G("M")});
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->botao(G("BtIncluirAux"))->isEnabled(), c.incluir);
        EXPECT_EQ(w->botao(G("BtExcluirAux"))->isEnabled(), c.excluir);
        EXPECT_EQ(w->botao(G("BtAlterarAux"))->isEnabled(), c.alterar);
        EXPECT_EQ(w->botao(G("BtSalvarAux"))->isEnabled(), c.salvar);
        delete w;
    }
}

// The same opener is called twice, and only the argument differs: an empty string, as from the
// menu, then "M".
TEST_F(AbridoresGrupos, PriceTablesMaximiseFromTheMenuAndStayModalThroughTheRegistryRoutine) {
    if (!preparado()) GTEST_SKIP();
    bool modal = true;
    TTabelasAdmin* w = abre(G("EditarEstoquePreco"), {QString()}, &modal);
    ASSERT_NE(w, nullptr);
    EXPECT_FALSE(modal);
    // The window state is kept apart from visibility, so it can be compared for the second window
    // too, which abre() has hidden.
    EXPECT_TRUE(w->windowState() & Qt::WindowMaximized);
    delete w;
    w = abre(G("EditarEstoquePreco"), {G("M")}, &modal);
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(modal);
    EXPECT_FALSE(w->windowState() & Qt::WindowMaximized);
    delete w;
}

// Fills each table with rows that belong in the list and rows that do not, then compares what the
// grid's query returns. Rows with NULL or an empty string are among them, since a condition
// written with = or <> treats those two differently.
TEST_F(AbridoresGrupos, ListsShowOnlyTheRowsTheirOpenersSelect) {
    if (!preparado()) GTEST_SKIP();
    // Created here because the rows go in before any opener runs; an opener would create a table
    // it lacks only when it opens.
    for (const char* t : {"conta", "ocorreuhst", "sysint", "correio", "Sped1200_1210", "spedE520_E530"})
        ASSERT_TRUE(ReestruturaTabela(G(t))) << t;
    // Only the account with ativa = 'S' is expected. Both 'N' and NULL keep an account off the
    // list.
    banco().executa(G("insert into conta (clienteconta, ativa) values ('ATIVA','S'),('PARADA','N'),('SEM',NULL)"));
    // Half as many again as the list shows, so the limit and the order can both be seen.
    for (int i = 1; i <= 150; ++i) banco().executa(G("insert into ocorreuhst (recno) values (%1)").arg(i));
    // Only 1 and 3 are expected of these five; 2, 16 and NULL are left out by the opener's
    // selection.
    banco().executa(G("insert into sysint (id_erro) values (1),(2),(16),(3),(NULL)"));
    // Mail that somebody has confirmed leaves the list. An empty name and NULL both count as not
    // confirmed, so the second and third rows stay.
    banco().executa(G("insert into correio (quemconfirmou, datahoracriacao) values ('ANA','2026-01-01'),('',"
                      "'2026-01-02'),(NULL,'2026-01-03')"));
    banco().executa(G("insert into Sped1200_1210 (registro) values ('1200'),('1210'),('1200')"));
    // The list for E520 is expected to take the row stored as 'E52' as well, while the list for
    // E530 takes its own row only.
    banco().executa(G("insert into spedE520_E530 (registro) values ('E520'),('E52'),('E530')"));
    // Walks the query from first to last and collects one field as text, in the query's own order.
    // It moves the grid's current row and leaves it at the end.
    auto coluna = [](Consulta& q, const char* campo) {
        QStringList v;
        for (q.primeiro(); !q.eof(); q.proximo()) v << q.campo(G(campo)).comoTexto();
        return v;
    };
    const struct {
        const char* abridor;
        QStringList argumentos;
        const char* campo;
        QStringList valores;
    } casos[] = {
        {"EditarConta", {G("M")}, "clienteconta", {G("ATIVA"), G("CAIXA")}},  // the installation's own cash account
        {"EditarSysInt", {G("M")}, "id_erro", {G("1"), G("3")}},
        {"EditarCorreio", {}, "datahoracriacao", {G("02/01/2026 00:00:00"), G("03/01/2026 00:00:00")}},
        {"EditarSpedF1200", {}, "registro", {G("1200"), G("1200")}},
        {"EditarSpedF1210", {}, "registro", {G("1210")}},
        {"EditarSpedE520_E530", {G("E520")}, "registro", {G("E520"), G("E52")}},
        {"EditarSpedE520_E530", {G("E530")}, "registro", {G("E530")}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.abridor);
        TTabelasAdmin* w = abre(G(c.abridor), c.argumentos);
        ASSERT_NE(w, nullptr);
        ASSERT_NE(w->consultaGrade(), nullptr);
        QStringList v = coluna(*w->consultaGrade(), c.campo);
        // The order of the system messages is not part of this check, so they are sorted before
        // the comparison. The other lists are compared in the order they arrive.
        if (QString::fromLatin1(c.abridor) == u"EditarSysInt") v.sort();
        EXPECT_EQ(v, c.valores);
        delete w;
    }
    // The collection history: the 100 newest.
    TTabelasAdmin* w = abre(G("EditarOcorreuHst"), {});
    ASSERT_NE(w, nullptr);
    const QStringList recnos = coluna(*w->consultaGrade(), "recno");
    ASSERT_EQ(recnos.size(), 100);
    // Newest first: of the 150 records numbered from 1, the list starts at 150 and the hundredth
    // is 150 - 99 = 51.
    EXPECT_EQ(recnos.front(), G("150"));
    EXPECT_EQ(recnos.back(), G("51"));
    delete w;
    // Registers 1200: the number and the register cannot be typed into.
    w = abre(G("EditarSpedF1200"), {});
    ASSERT_NE(w, nullptr);
    ModeloConsulta* m = w->modeloGrade();
    ASSERT_NE(m, nullptr);
    for (const char* campo : {"recno", "registro"}) {
        // Negative when the grid has no such column. That is asserted first, because the flags of
        // an invalid index would say "not editable" and the check would pass without testing
        // anything.
        const int col = w->IndexFieldGrid(G(campo));
        ASSERT_GE(col, 0) << campo;
        EXPECT_FALSE(m->flags(m->index(0, col)) & Qt::ItemIsEditable) << campo;
    }
    // A neighbouring column stays editable, which shows that only the two fields are locked and
    // not the grid as a whole.
    EXPECT_TRUE(m->flags(m->index(0, w->IndexFieldGrid(G("empresa")))) & Qt::ItemIsEditable);
    delete w;
}

// Each list is filtered by the keys it was opened with, and a row added there receives those same
// keys. Both halves are checked: what the list shows and what is found in the table after saving.
TEST_F(AbridoresGrupos, TransportListsBelongToTheirDocumentAndStampItOnNewRows) {
    if (!preparado()) GTEST_SKIP();
    for (const char* t : {"condutores", "localcargadescarga", "lacres", "vendedor"}) ASSERT_TRUE(ReestruturaTabela(G(t))) << t;
    // A driver saved on the list of MDF-e 15: the user types the name only.
    TTabelasAdmin* w = abre(G("EditarCondutores"), {G("15"), G("MDFe")});
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->consultaGrade()->totalRegistros(), 0);
    // Follows the user's steps: start a row, fill in the one field the user types, press save. The
    // document number and type are not set here, so they can only come from the opener.
    w->IncluirClick();
    w->consultaGrade()->define(u"nome", G("JOSE"));
    w->botao(G("BtGravar"))->click();
    delete w;
    // concat() gives NULL as soon as one part is NULL, so a row saved without its document number
    // or type would not match.
    EXPECT_EQ(banco().consulta(G("select concat(id_tabela,'|',tipo,'|',nome) from condutores")),
              QStringList{G("15|MDFe|JOSE")});
    // Same number with another document type. The row just saved must not appear, so the filter
    // has to use the type as well as the number.
    w = abre(G("EditarCondutores"), {G("15"), G("CTe")});
    EXPECT_EQ(w->consultaGrade()->totalRegistros(), 0);
    delete w;
    w = abre(G("EditarCondutores"), {G("15"), G("MDFe")});
    EXPECT_EQ(w->consultaGrade()->totalRegistros(), 1);
    delete w;
    // Loading places: the caption reads the part upper-cased, the rows its own letter.
    banco().executa(G("insert into localcargadescarga (id_tabela,tipo,cargadescarga,cidade) values "
                      "(15,'MDFe','c','A'),(15,'MDFe','d','B')"));
    // One of the two rows inserted is a "c" and the other a "d". Each letter must select its own
    // row and its own wording, which is why both captions count 1 record.
    w = abre(G("Editarlocalcargadescarga"), {G("15"), G("MDFe"), G("c")});
    EXPECT_EQ(w->windowTitle(), G(" Local carregamento - MDFe - 1 Registro(s)"));
    EXPECT_EQ(w->consultaGrade()->campo(u"cidade").comoTexto(), G("A"));
    delete w;
    w = abre(G("Editarlocalcargadescarga"), {G("15"), G("MDFe"), G("d")});
    EXPECT_EQ(w->windowTitle(), G(" Local descarregamento - MDFe - 1 Registro(s)"));
    delete w;
    // Seals of a transport unit, not the header's of the same key; a new one
    // lands with its unit and destination.
    banco().executa(G("insert into lacres (id_undtransporte,tipo,destinolacre,numerolacre) values "
                      "(4,'CTe','Transporte','T1'),(4,'CTe','Cabeçalho','H1')"));
    w = abre(G("EditarLacres"), {G("4"), G("CTe"), G("Transporte")});
    EXPECT_EQ(w->windowTitle(), G(" Lacres - Transporte - 1 Registro(s)"));
    w->IncluirClick();
    // Only the seal number is filled in. The query below asks for unit, type and destination
    // together, so T2 is found only if all three were stamped on the row.
    w->consultaGrade()->define(u"numerolacre", G("T2"));
    w->botao(G("BtGravar"))->click();
    delete w;
    EXPECT_EQ(banco().consulta(G("select numerolacre from lacres where id_undtransporte=4 and tipo='CTe' and "
                                 "destinolacre='Transporte' order by numerolacre")),
              (QStringList{G("T1"), G("T2")}));
    // A quote in a key is a value, not SQL.
    w = abre(G("EditarCondutores"), {G("x' or '1'='1"), G("MDFe")});
    ASSERT_NE(w, nullptr);
    // The row for JOSE has type MDFe and would be listed if the quoted part were read as a
    // condition. A count of 0 shows that the argument was compared as one piece of text.
    EXPECT_EQ(w->consultaGrade()->totalRegistros(), 0);
    delete w;
}

// The second argument is the record number, and the window shows that record alone even though the
// table holds others.
TEST_F(AbridoresGrupos, UnionRecordsOpenOneAtATimeWithTheirOrganizerButtonAndRights) {
    if (!preparado()) GTEST_SKIP();
    for (const char* t : {"sindicatojuridico", "sindicatoprocesso", "sindicatodocumento"})
        ASSERT_TRUE(ReestruturaTabela(G(t))) << t;
    banco().executa(G("insert into sindicatojuridico (recno, numero) values (5,'J5'),(6,'J6')"));
    banco().executa(G("insert into sindicatodocumento (recno, numero) values (8,'D8')"));
    // Holding the lawsuit include right is not the legal follow-up's.
    proceda().ListaDireitos = QStringList{G("sindicatoprocessoincluir"), G("sindicatojuridicoalterar")};
    TTabelasAdmin* w = abre(G("EditarSindicatoJuridico"), {G("M"), G("5")});
    ASSERT_NE(w, nullptr);
    // Two legal records exist, and the caption counts only the one with number 5.
    EXPECT_EQ(w->windowTitle(), G(" Acompanhamento Jurídico - 1 Registro(s)"));
    EXPECT_FALSE(w->botao(G("BtIncluir"))->isEnabled());
    // Called directly, past the disabled button, so the routine itself has to honour the missing
    // right. The table must still hold its two rows.
    w->IncluirClick();
    EXPECT_EQ(banco().consulta(G("select count(*) from sindicatojuridico")), QStringList{G("2")});
    // isHidden() tells whether the button itself was switched off. isVisible() would not do, since
    // it is false for every child of a window that is hidden, as modal ones are after abre().
    EXPECT_FALSE(w->botao(G("BtParlexOrganizer"))->isHidden());
    delete w;
    // The organizer button of documents follows its own right.
    for (bool parlex : {false, true}) {
        // The list holds this one right or nothing, so the button's appearance can depend on
        // nothing else that changes between the two rounds.
        proceda().ListaDireitos = parlex ? QStringList{G("sindicatodocumentoparlex")} : QStringList();
        w = abre(G("EditarSindicatoDocumento"), {G("M"), G("8")});
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->windowTitle(), G(" Secretária Geral - 1 Registro(s)"));
        EXPECT_EQ(!w->botao(G("BtParlexOrganizer"))->isHidden(), parlex);
        delete w;
    }
}

TEST_F(AbridoresGrupos, WhoPrintsWhoChangesPrioritiesAndTheReadOnlyJournal) {
    if (!preparado()) GTEST_SKIP();
    // With no rights and an ordinary user type, a button that is enabled below owes it to a
    // literal "true" in the table and not to the user.
    proceda().ListaDireitos.clear();
    TipoUsuarioLogado = G("VENDEDOR");
    // Species and breeds print for everyone, laboratories for nobody.
    for (const auto& [abridor, imprime] : {std::pair{"EditarPetEspecie", true}, std::pair{"EditarPetRaca", true},
                                           std::pair{"EditarPetLaboratorio", false}}) {
        TTabelasAdmin* w = abre(G(abridor), {G("M")});
        ASSERT_NE(w, nullptr);
        // A button that is shown but disabled, or enabled but hidden, does not let the user print.
        // Both conditions must hold to count as printing.
        EXPECT_EQ(!w->botao(G("BtImprimir"))->isHidden() && w->botao(G("BtImprimir"))->isEnabled(), imprime) << abridor;
        delete w;
    }
    TTabelasAdmin* w = abre(G("EditarPriori"), {});
    // Anyone may add a priority. Changing and deleting follow the user type alone: the rights list
    // stays empty for both halves of this check, and only TipoUsuarioLogado is switched.
    EXPECT_TRUE(w->botao(G("BtIncluir"))->isEnabled());
    EXPECT_FALSE(w->botao(G("BtEditar"))->isEnabled());
    EXPECT_FALSE(w->botao(G("BtExcluir"))->isEnabled());
    delete w;
    TipoUsuarioLogado = G("SUPERVISOR");
    w = abre(G("EditarPriori"), {});
    EXPECT_TRUE(w->botao(G("BtEditar"))->isEnabled());
    EXPECT_TRUE(w->botao(G("BtExcluir"))->isEnabled());
    delete w;
    // The replication journal: no cell can be typed into.
    banco().executa(G("create table sincronia (recno int auto_increment primary key, funcao varchar(5), "
                      "quandoorigem datetime, conteudospesquisacomando text, retorno text)"));
    banco().executa(G("insert into sincronia (funcao) values ('I')"));
    w = abre(G("EditarSincronia"), {});
    ASSERT_NE(w, nullptr);
    // The row inserted above has to be there. Without it every index in the loop would be invalid
    // and the check for editable cells would prove nothing.
    ASSERT_EQ(w->modeloGrade()->rowCount(), 1);
    for (int c = 0; c < w->modeloGrade()->columnCount(); ++c)
        EXPECT_FALSE(w->modeloGrade()->flags(w->modeloGrade()->index(0, c)) & Qt::ItemIsEditable) << c;
    delete w;
}

// Covers an argument that becomes a filter and two openers that end without showing a list.
TEST_F(AbridoresGrupos, SubjectsComeFilteredAndSomeOpenersOpenNothing) {
    if (!preparado()) GTEST_SKIP();
    ASSERT_TRUE(ReestruturaTabela(G("assunto")));
    banco().executa(G("insert into assunto (assunto) values ('Fiscal'),('Fiscal ICMS'),('Comercial')"));
    TTabelasAdmin* w = abre(G("EditarAssunto"), {G("Fiscal")});
    ASSERT_NE(w, nullptr);
    auto* campo = qobject_cast<QLineEdit*>(w->campoFiltro(G("FtAssunto")));
    ASSERT_NE(campo, nullptr);
    // The argument is written into the visible filter field as well as applied, so the user can
    // see why the list is short and can clear it. "Fiscal" matches two of the three subjects.
    EXPECT_EQ(campo->text(), G("Fiscal"));
    EXPECT_EQ(w->consultaGrade()->totalRegistros(), 2);
    delete w;
    // Register names other than E520 and E530 bind nothing.
    bool modal = false;
    w = abre(G("EditarSpedE520_E530"), {G("E999")}, &modal);
    // The window exists but was never shown and its grid has no query. It still belongs to the
    // caller and is deleted here like any other.
    ASSERT_NE(w, nullptr);
    EXPECT_FALSE(w->isVisible());
    EXPECT_EQ(w->consultaGrade(), nullptr);
    delete w;
    // The video lessons live on the maker's server: said, nothing opened.
    apresentador_.responde(G("OK"));
    // Whether the form survives is left open: a null pointer and an invisible window are both
    // accepted. What counts is the message.
    QPointer<TTabelasAdmin> curso = abre(G("EditarCursoAudioVisual"), {});
    EXPECT_TRUE(!curso || !curso->isVisible());
    ASSERT_FALSE(apresentador_.textos().isEmpty());
    EXPECT_TRUE(apresentador_.textos().last().contains(G("servidor do fabricante")));
    // data() is null if the opener freed the form, and deleting null does nothing.
    delete curso.data();
}

TEST_F(AbridoresGrupos, ApproximateTaxesAreTheWorkstationsOwnTable) {
    if (!preparado()) GTEST_SKIP();
    banco().executa(G("create table ibptax (recno int auto_increment primary key, codigo varchar(10))"));
    bool modal = false;
    TTabelasAdmin* w = abre(G("Editaribptax"), {G("M")}, &modal);
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(modal);
    // Compares the address of the connection object, so a query on any other connection fails here
    // even if it reaches a table with the same contents.
    EXPECT_EQ(w->Tabela().TabGen.conexao(), &proceda().ZelvarLocal);
    EXPECT_EQ(w->windowTitle(), G(" Tabela Ibptax - 0 Registro(s)"));
    // The table's rights are all the literal "false", so even the save and cancel buttons stay
    // disabled whatever the user may do elsewhere.
    for (const char* b : {"BtIncluir", "BtEditar", "BtExcluir", "BtGravar", "BtCancelar"})
        EXPECT_FALSE(w->botao(G(b))->isEnabled()) << b;
    delete w;
}

// Drives the price adjustment by calling the click and exit handlers directly, and reads the price
// back from the database after each step to see whether it really changed.
TEST_F(AbridoresGrupos, PriceTableToolsAskFirstAndRefuseAnEmptyTablePercentage) {
    if (!preparado()) GTEST_SKIP();
    for (const char* t : {"estoquepreco", "estoque"}) ASSERT_TRUE(ReestruturaTabela(G(t))) << t;
    banco().executa(G("insert into estoque (empresa,codigo,precocusto) values ('LOJA','A',8)"));
    banco().executa(G("insert into estoquepreco (tabelacodigo,empresa,codigo,preco,ajustepercentual) values "
                      "(1,'LOJA','A',50,0)"));
    proceda().ListaDireitos = ChavesAbridores();
    TTabelasAdmin* w = abre(G("EditarEstoquePreco"), {QString()});
    ASSERT_NE(w, nullptr);
    EXPECT_FALSE(w->PnAjustarPreco->isHidden());
    // The field starts with the percentage stored in the row, which is 0, written with a decimal
    // comma.
    EXPECT_EQ(w->EdAjustePreco->text(), G("0,00"));
    // Rounded in the query so that the text has two decimals and can be compared as it comes. The
    // server writes a point where the screen writes a comma.
    auto preco = [this] { return banco().consulta(G("select round(preco,2) from estoquepreco where codigo='A'")); };
    // Mode C with the table's 0 %: refused, nothing changes.
    apresentador_.responde(G("SIM"));
    // Answers are queued before the action, because the routine asks while it runs. They are used
    // in order: "SIM" for the question, then "OK" for the refusal that follows.
    apresentador_.responde(G("OK"));
    w->BtAjusteSigaClick();
    EXPECT_TRUE(apresentador_.textos().last().endsWith(G(", % de ajuste não pode ficar em branco !!!")));
    EXPECT_EQ(preco(), QStringList{G("50.00")});
    // The sign field: "x" becomes "+"; the percentage field: -10 shows 10,00, "NÃO" changes nothing.
    w->EdAjustePrecoSinal->setText(G("x"));
    // Setting the text in code moves no focus, so the exit handler is called by hand.
    w->EdAjustePrecoSinalExit();
    EXPECT_EQ(w->EdAjustePrecoSinal->text(), G("+"));
    w->EdAjustePreco->setText(G("-10"));
    apresentador_.responde(G("NÃO"));
    w->EdAjustePrecoExit();
    // The minus sign is dropped because the direction is held by the separate sign field, which
    // reads "+" by now. The field is rewritten even though the user declines the adjustment.
    EXPECT_EQ(w->EdAjustePreco->text(), G("10,00"));
    EXPECT_EQ(preco(), QStringList{G("50.00")});
    apresentador_.responde(G("SIM"));
    w->EdAjustePrecoExit();
    // 50 plus 10 % is 55. The percentage comes from the field as the declined attempt left it, and
    // the plus from the sign field.
    EXPECT_EQ(preco(), QStringList{G("55.00")});
    // This window was opened as from the menu and is maximised. It is restored first so that the
    // size set next is the one captured.
    w->setWindowState(Qt::WindowNoState);
    w->resize(1100, 560);
    w->Tabela().Scroll(w->consultaGrade());
    SalvaCaptura(w, G("tabelas-multiplos-precos"));
    delete w;
}

// Runs the analytic listing once with nothing to list and once with data, replacing the actual
// printing by a hook that records what would have been printed.
TEST_F(AbridoresGrupos, AnalyticListingsFillAWorkingTableAndDropIt) {
    if (!preparado()) GTEST_SKIP();
    for (const char* t : {"ccustop", "ccustos", "prisec"}) ASSERT_TRUE(ReestruturaTabela(G(t))) << t;
    // The three tables are emptied first so that only the rows inserted here count; a leftover
    // link between a centre and an account would change the number of lines.
    banco().executa(G("delete from ccustop"));
    banco().executa(G("delete from ccustos"));
    banco().executa(G("delete from prisec"));
    banco().executa(G("insert into ccustop (id_centroresultado, descricao, empresa, tipox) values (1,'VENDAS','LOJA','R'),"
                      "(2,'VAZIO','LOJA','D')"));
    banco().executa(G("insert into ccustos (id_planoconta, descricao, codigo, empresa, tipox) values "
                      "(10,'RECEITA','1.1','LOJA','R'),(11,'OUTRAS','1.2','LOJA','R')"));
    // Counts the working tables in the current database by their name pattern. The count is
    // compared with the one taken before the listing and not with zero, so tables that were
    // already there do not matter.
    auto tabelasTmp = [this] {
        return banco().consulta(G("select count(*) from information_schema.tables where table_schema=database() and "
                                  "table_name like 'tmp%g%'"));
    };
    const QStringList antes = tabelasTmp();
    proceda().ListaDireitos = ChavesAbridores();
    TTabelasAdmin* w = abre(G("EditarCcustoP"), {QString()});
    ASSERT_NE(w, nullptr);
    QStringList modelos;
    int linhas = -1;
    w->executaModelo = [&](const QString& modelo, const QString&) {
        modelos << modelo;
        // The rows are counted inside the hook, while the report's data are still open; the
        // working table is gone by the time the listing returns. A value of -1 means there was no
        // data source.
        linhas = DbFrp() && DbFrp()->Zq(1) ? DbFrp()->Zq(1)->totalRegistros() : -1;
        return true;
    };
    // No centre on screen has accounts: the message, no template.
    apresentador_.responde(G("OK"));
    // The result is true even though nothing was listed. That the template was not reached shows
    // only in modelos staying empty.
    EXPECT_TRUE(w->ListagemAnalitica(true, G("Listagem Centro de Resultados(Analítica)")));
    EXPECT_TRUE(modelos.isEmpty());
    EXPECT_TRUE(apresentador_.textos().last().contains(G("Não foi encontrado registro para os dados informados")));
    EXPECT_EQ(tabelasTmp(), antes);
    // One centre with both accounts, the other without any: two rows.
    banco().executa(G("insert into prisec (id_centroresultado, id_planoconta, principal, secundario) values "
                      "(1,10,'VENDAS','RECEITA'),(1,11,'VENDAS','OUTRAS')"));
    EXPECT_TRUE(w->ListagemAnalitica(true, G("Listagem Centro de Resultados(Analítica)")));
    EXPECT_EQ(modelos, QStringList{G("centroresultadoanalitica-17012017")});
    // Centre 1 is joined to accounts 10 and 11 and gives two lines. Centre 2 has no account and
    // adds none.
    EXPECT_EQ(linhas, 2);
    EXPECT_EQ(tabelasTmp(), antes);
    delete w;
}

// The result centres and their accounts show captions: no record number,
// key or raw column name as a heading.
TEST_F(AbridoresGrupos, ResultCentresShowCaptionsAndHideTheirKeys) {
    if (!preparado()) GTEST_SKIP();
    for (const char* t : {"ccustop", "ccustos", "prisec"}) ASSERT_TRUE(ReestruturaTabela(G(t))) << t;
    banco().executa(G("delete from ccustop"));
    banco().executa(G("delete from prisec"));
    banco().executa(G("insert into ccustop (id_centroresultado, descricao, empresa, tipox) values (1,'VENDAS','LOJA','R')"));
    banco().executa(G("insert into prisec (id_centroresultado, id_planoconta, principal, secundario) values "
                      "(1,10,'VENDAS','RECEITA')"));
    proceda().ListaDireitos = ChavesAbridores();
    TTabelasAdmin* w = abre(G("EditarCcustoP"), {QString()});
    ASSERT_NE(w, nullptr);
    w->Tabela().Scroll(w->consultaGrade());
    // The grid of centres and the grid of their accounts, each with one caption that must be
    // visible. That keeps the check for raw names from passing on a grid with no columns at all.
    const struct {
        QTableView* grade;
        const char* legivel;
    } grades[] = {{w->Grid1, "Descrição"}, {w->DbgQuery, "Plano de Contas [ F3 ]"}};
    for (const auto& g : grades) {
        QStringList titulos;
        for (int c = 0; c < g.grade->model()->columnCount(); ++c)
            if (!g.grade->isColumnHidden(c)) titulos << g.grade->model()->headerData(c, Qt::Horizontal).toString();
        SCOPED_TRACE(titulos.join(u'|').toStdString());
        EXPECT_TRUE(titulos.contains(G(g.legivel)));
        // contains() compares whole captions, ignoring case only. "Descrição" therefore does not
        // count as "descricao", nor would a longer caption that merely includes one of these
        // words.
        for (const char* cru : {"recno", "id_centroresultado", "id_planoconta", "tipox", "descricao", "principal"})
            EXPECT_FALSE(titulos.contains(G(cru), Qt::CaseInsensitive)) << cru;
    }
    delete w;
}

// The bank balance the balance screen computed: its fourteen columns in
// their order under their captions, the amounts as money, and none of the
// work table's other fields.
TEST_F(AbridoresGrupos, BankBalanceListShowsItsFourteenCaptionedMoneyColumns) {
    if (!preparado()) GTEST_SKIP();
    ASSERT_TRUE(ReestruturaTabela(G("saldo")));
    banco().executa(G("delete from saldo"));
    // The amounts are chosen to tell the columns apart: 850 is the balance, 950 adds the 100 of
    // lastro and 1350 the 500 of limit; 984.5 becomes 1084.5 and 1484.5 in the same way. The
    // reconciled 1000 and -150 must not appear anywhere in the grid.
    banco().executa(G("insert into saldo (recno, empresa, mesano, processado, clienteconta, limite, lastro, entrada, saida,"
                      " entradaconciliada, saidaconciliada, entradanaoconciliada, saidanaoconciliada, saldo, saldorealizado,"
                      " saldonaoconciliado, recebervencido, pagarvencido, saldorealcomlimite, saldofuturocomlimite,"
                      " saldorealcomlastro, saldofuturocomlastro) values (7, 'MATRIZ', '03/2026', 'S', 'BANCO BRASIL', 500,"
                      " 100, 1234.5, -200, 1000, -150, 1234.5, -200, 850, 1034.5, 984.5, 12.3, 45.6, 1350, 1484.5, 950,"
                      " 1084.5)"));
    TTabelasAdmin* w = abre(G("EditarSaldo"), {G("01/03/2026 até 31/03/2026")});
    ASSERT_NE(w, nullptr);
    QAbstractItemModel* m = w->Grid1->model();
    QStringList titulos, valores;
    for (int c = 0; c < m->columnCount(); ++c) {
        // A hidden column is skipped for both lists at once, so the caption and the value at the
        // same position always belong to the same column.
        if (w->Grid1->isColumnHidden(c)) continue;
        titulos << m->headerData(c, Qt::Horizontal).toString();
        valores << m->index(0, c).data().toString();
    }
    // The space at the end of the first caption is part of the expected text.
    EXPECT_EQ(titulos, (QStringList{G("Nome Conta Corrente "), G("Entrada"), G("Saída"), G("Ent Realizada"),
                                    G("Saída Realizada"), G("Sd Realizado"), G("Sd Conciliado"), G("Sd + Lastro"),
                                    G("Fut + Lastro"), G("Sd + Limite"), G("Saldo Futuro"), G("Fut + Limite"),
                                    G("Receber Vencido"), G("Pagar Vencido")}));
    // "Ent Realizada" and "Saída Realizada" show the two fields that are not reconciled, 1234.5
    // and -200, and so repeat the amounts of the first two money columns.
    EXPECT_EQ(valores, (QStringList{G("BANCO BRASIL"), G("1.234,50"), G("-200,00"), G("1.234,50"), G("-200,00"),
                                    G("1.034,50"), G("850,00"), G("950,00"), G("1.084,50"), G("1.350,00"), G("984,50"),
                                    G("1.484,50"), G("12,30"), G("45,60")}));
    // Runs only when a capture folder is set. The window opens modal and abre() has hidden it, so
    // it is shown again before the screen is captured.
    if (!PastaCapturas().isEmpty()) {
        w->show();
        QApplication::processEvents();
        SalvaCaptura(CapturaDaTela(), G("saldo-bancario-lista"));
    }
    delete w;
}

// Prints the letterhead through a hook that takes the report instead of showing it, and reads the
// lines it would print.
TEST_F(AbridoresGrupos, TheLetterheadPrintsThePlainTextOfTheWordPage) {
    if (!preparado()) GTEST_SKIP();
    ASSERT_TRUE(ReestruturaTabela(G("sindicatocomunicacao")));
    // The text is unescaped twice. Four backslashes in the source become two in the SQL string and
    // one in the stored RTF. The group before e1 becomes a backslash and a quote, the RTF escape
    // for the letter á.
    banco().executa(G("insert into sindicatocomunicacao (recno, parecer) values (3, '{\\\\rtf1\\\\ansi{\\\\fonttbl{\\\\f0 Arial;}}"
                      "\\\\f0 Prezado \\\\b senhor\\\\b0 ,\\\\par Segue o parecer\\\\\\'e1.\\\\par}')"));
    TTabelasAdmin* w = abre(G("EditarSindicatoComunicacao"), {G("M"), G("3")});
    ASSERT_NE(w, nullptr);
    QStringList linhas;
    // The hook receives the report as its owner and must delete it. The lines are copied out
    // before that.
    w->executaTimbrado = [&linhas](FormRelatorio* f) {
        if (auto* p = dynamic_cast<TPapelTimbrado*>(f)) linhas = p->RlTexto;
        delete f;
    };
    // Selects the last entry; the assertion that follows makes sure it is still the letterhead,
    // should a listing type be added after it.
    w->CbTipoListagem->setCurrentRow(w->CbTipoListagem->count() - 1);
    ASSERT_EQ(w->CbTipoListagem->currentItem()->text(), G("Papel Timbrado (1 folha)"));
    w->SigaImprimirClick();
    // The bold marks disappear without leaving spaces, each \par ends a line, and the one that
    // closes the text adds no empty line.
    EXPECT_EQ(linhas, (QStringList{G("Prezado senhor,"), G("Segue o parecerá.")}));
    delete w;
}

// Sets the page area's position, tag and button hints by hand on a bare window and clicks one zoom
// button, so no opener or table takes part.
TEST_F(AbridoresGrupos, WordPageZoomGrowsAndReturnsThePageArea) {
    if (!preparado()) GTEST_SKIP();
    TTabelasAdmin w;
    // The base of all expected sizes: widths are percentages of 1000 and heights percentages of
    // 600.
    w.resize(1000, 600);
    // The hint shown on the button decides which way the click goes. Growing takes 70 %, so 700
    // wide or 420 high. Returning takes the tag, 65 % of 1000 being 650 and 45 % of 600 being 270,
    // or 30 % when the tag is 0, which gives 300 and 180.
    const struct {
        bool direita;
        int tag;
        const char* dica;
        int tamanho;  // the page area's fixed width (at the right) or height
        const char* nova;
    } casos[] = {
        {true, 65, "retrair", 650, "expandir"},
        {true, 0, "retrair", 300, "expandir"},
        {true, 65, "expandir", 700, "retrair"},
        {false, 0, "aumentar para cima", 420, "reduzir para baixo"},
        {false, 45, "reduzir para baixo", 270, "aumentar para cima"},
        {false, 0, "reduzir para baixo", 180, "aumentar para cima"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.dica);
        w.PgDireita = c.direita;
        w.PgTag = c.tag;
        for (QPushButton* b : w.BtWordZoom) b->setToolTip(G(c.dica));
        // One button is clicked, but the hint is the state of the whole page area, so afterwards
        // all the zoom buttons must carry the opposite one.
        w.BtWordZoom1Click(w.BtWordZoom[2]);
        EXPECT_EQ(c.direita ? w.Pg->minimumWidth() : w.Pg->minimumHeight(), c.tamanho);
        for (QPushButton* b : w.BtWordZoom) EXPECT_EQ(b->toolTip(), G(c.nova));
    }
}

TEST_F(AbridoresGrupos, TheUnionDocumentShowsItsWordPages) {
    if (!preparado()) GTEST_SKIP();
    ASSERT_TRUE(ReestruturaTabela(G("sindicatodocumento")));
    // One column holds RTF and the other HTML, and both pages must show plain readable text. The
    // RTF carries accents in two ways, escaped as in "Ofício" and typed directly as in
    // "convenção".
    banco().executa(G("insert into sindicatodocumento (recno, numero, data, destinatario, status, texto, resposta) values "
                      "(8, '12/2026', '2026-12-01', 'Construtora Alfa', 'Aberto', '{\\\\rtf1\\\\ansi{\\\\fonttbl{\\\\f0 "
                      "Arial;}}\\\\f0\\\\b Of\\\\\\'edcio 12/2026\\\\b0\\\\par Solicitamos reuni\\\\\\'e3o sobre a "
                      "convenção coletiva.\\\\par}', '<p>Resposta em <b>05/12/2026</b>.</p>')"));
    TTabelasAdmin* w = abre(G("EditarSindicatoDocumento"), {QString(), G("8")});
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->DbWord[0]->texto()->toPlainText(), G("Ofício 12/2026\nSolicitamos reunião sobre a convenção coletiva."));
    EXPECT_EQ(w->DbWord[1]->texto()->toPlainText(), G("Resposta em 05/12/2026."));
    w->setWindowState(Qt::WindowNoState);
    w->resize(1000, 620);
    w->Pg->setCurrentWidget(w->PgWord[0]);
    w->AplicaParticao();
    SalvaCaptura(w, G("tabelas-sindicato-documento"));
    delete w;
}

namespace {

// Builds an RTF document with one bold paragraph, ready to stand between quotes in an SQL string.
// The text passed in must already be escaped for SQL, as its callers do with their accented
// letters.
QString RtfDocumento(const char* texto) {
    return G("{\\\\rtf1\\\\ansi{\\\\fonttbl{\\\\f0 Arial;}}\\\\f0\\\\b ") + G(texto) + G("\\\\b0\\\\par}");
}

}  // namespace

// Edits a word page as a user would, saves the row with the window's button and compares the RTF
// found in the database.
TEST_F(AbridoresGrupos, AWordPageIsEditedAndStoredAsRtfWithItsPicture) {
    if (!preparado()) GTEST_SKIP();
    ASSERT_TRUE(ReestruturaTabela(G("sindicatodocumento")));
    banco().executa(G("insert into sindicatodocumento (recno, numero, data, modelo, tipo, texto) values (8, '12/2026', '2026-12-01', "
                      "'Carta', 'Ofício', '") +
                    RtfDocumento("Of\\\\\\'edcio") + G("')"));
    TTabelasAdmin* w = abre(G("EditarSindicatoDocumento"), {QString(), G("8")});
    ASSERT_NE(w, nullptr);
    EditorRicoDados* e = w->DbWord[0];
    ApresentadorRoteirizado roteiro;
    // Typing at the end, in italics, with a picture.
    QTextCursor c(e->documento());
    // The cursor goes to the end of a bold text, so what is typed there is bold too. With the
    // italic button pressed, the new run has to be stored as bold and italic.
    c.movePosition(QTextCursor::End);
    e->texto()->setTextCursor(c);
    e->BtItalico->click();
    // Contains the characters RTF reserves for groups. Stored without a backslash, the braces
    // would be taken as structure and vanish from the text when it is read again.
    e->texto()->insertPlainText(G(" nº 12 {urgente}"));
    QTemporaryDir pasta;
    QImage img(3, 2, QImage::Format_RGB32);
    img.fill(Qt::green);
    const QString arquivo = pasta.filePath(G("carimbo.png"));
    ASSERT_TRUE(img.save(arquivo));
    // Stands in for the file dialog, which would otherwise wait for a user.
    w->escolheImagemWord = [&arquivo] { return arquivo; };
    w->BtWordFoto[0]->click();
    // Typing and adding the picture put the row into edit state by themselves; without that the
    // save button would have nothing to store.
    EXPECT_EQ(w->consultaGrade()->estado(), EstadoConsulta::Edicao);
    w->botao(G("BtGravar"))->click();
    const QString guardado = banco().consulta(G("select texto from sindicatodocumento where recno=8")).value(0);
    EXPECT_EQ(TextoRtf(guardado), G("Ofício nº 12 {urgente}"));
    // The original text stays a bold run of its own. Of the two spaces after \f0 in the second
    // run, the first ends the control word and the second is the one typed before "nº".
    EXPECT_TRUE(guardado.contains(G("{\\b\\f0 Of\\'edcio}{\\b\\i\\f0  n\\'ba 12 \\{urgente\\}}"))) << guardado.toStdString();
    // Stored as PNG with the picture's own size, 3 by 2 pixels.
    EXPECT_TRUE(guardado.contains(G("{\\pict\\pngblip\\picw3\\pich2"))) << guardado.toStdString();
    // A file that is no picture is told and changes nothing.
    const QString texto = pasta.filePath(G("nota.txt"));
    QFile f(texto);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("texto");
    f.close();
    w->escolheImagemWord = [&texto] { return texto; };
    w->BtWordFoto[0]->click();
    EXPECT_TRUE(roteiro.algumContem(G("não é uma imagem"))) << roteiro.textos().join(u'|').toStdString();
    // The row was saved just before. A refused file must not put it back into edit state, or the
    // user would be asked to save a change never made.
    EXPECT_EQ(w->consultaGrade()->estado(), EstadoConsulta::Navegacao);
    delete w;
}

// Covers the preview and print buttons of the word pages and of the auxiliary editor. A hook runs
// in place of the preview window's display and works that window from inside.
TEST_F(AbridoresGrupos, ThePreviewShowsThePagesTextPrintsItAndTellsAFailedPrint) {
    if (!preparado()) GTEST_SKIP();
    ASSERT_TRUE(ReestruturaTabela(G("sindicatodocumento")));
    banco().executa(G("insert into sindicatodocumento (recno, numero, texto, resposta) values (8, '12/2026', '") +
                    RtfDocumento("Convoca\\\\\\'e7\\\\\\'e3o geral") + G("', '") + RtfDocumento("Resposta") + G("')"));
    TTabelasAdmin* w = abre(G("EditarSindicatoDocumento"), {QString(), G("8")});
    ASSERT_NE(w, nullptr);
    QTemporaryDir pasta;
    // The program folder is a global setting. It points to a temporary folder while the test
    // prints and is put back at the end.
    const QString anterior = PastaPrograma();
    DefinePastaPrograma(pasta.path());
    QStringList vistos;
    QString pdf;
    // Called while the preview is open. It notes the text, prints to the internal PDF printer,
    // keeps the file's path and closes the window. pdf is overwritten on each call, so after
    // several previews it names the last one.
    w->exibePreviewWord = [&](TPreviewGenWord* janela) {
        EXPECT_EQ(PreviewGenWordAberto(), janela);
        vistos << janela->documento()->toPlainText();
        janela->impressora = ImpressoraPdfInterna;
        // The print routine returns 1 when the document was printed and 0 when it failed, as the
        // last part of the test shows.
        EXPECT_EQ(janela->SpeedButton2Click(), 1);
        pdf = janela->ultimoPdf;
        janela->close();
    };
    // The second page comes first and the first page last, so the PDF read below is the one with
    // "Convocação geral".
    w->Pg->setCurrentWidget(w->PgWord[1]);
    w->BtWordPreview[1]->click();
    w->Pg->setCurrentWidget(w->PgWord[0]);
    w->BtWordImprimir[0]->click();
    EXPECT_EQ(vistos, (QStringList{G("Resposta"), G("Convocação geral")}));
    // The open preview is known globally only while it is displayed; afterwards the pointer must
    // be null and not refer to a closed window.
    EXPECT_EQ(PreviewGenWordAberto(), nullptr);
    QProcess p;
    // Reads the PDF back with the external pdftotext program, which the test machine needs to
    // have. The "-" sends the text to standard output.
    p.start(G("pdftotext"), {pdf, G("-")});
    p.waitForFinished(30000);
    EXPECT_TRUE(QString::fromUtf8(p.readAllStandardOutput()).contains(G("Convocação geral")));
    // The auxiliary editor's buttons preview the auxiliary text, not the word page on top.
    w->DbWordAux3->liga(w->consultaGrade(), G("resposta"));
    vistos.clear();
    w->BtWordPreviewAux3->click();
    w->BtWordImprimirAux3->click();
    // The first word page, "Convocação geral", is still the current one. Reading "Resposta" twice
    // shows that both buttons took the auxiliary editor's text.
    EXPECT_EQ(vistos, (QStringList{G("Resposta"), G("Resposta")}));
    // A printer that cannot print is told.
    ApresentadorRoteirizado roteiro;
    // Replaces the earlier hook, so the window is now given a printer that does not exist and the
    // routine has to return 0.
    w->exibePreviewWord = [](TPreviewGenWord* janela) {
        janela->impressora = G("impressora-inexistente");
        EXPECT_EQ(janela->SpeedButton2Click(), 0);
        janela->close();
    };
    w->BtWordPreview[0]->click();
    EXPECT_TRUE(roteiro.algumContem(G("o documento não foi impresso"))) << roteiro.textos().join(u'|').toStdString();
    DefinePastaPrograma(anterior);
    delete w;
}

namespace {

// Makes a PNG of one colour in memory, so a picture can be written into a table without a file.
// The size identifies it later.
QByteArray PngDe(int w, int h, QColor cor) {
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(cor);
    QByteArray dados;
    QBuffer buf(&dados);
    buf.open(QIODevice::WriteOnly);
    img.save(&buf, "PNG");
    return dados;
}

}  // namespace

// One row has a picture and the other none. The page must follow the row, store a new picture on
// the current one and clear it again.
TEST_F(AbridoresGrupos, ThePicturePageShowsStoresAndClearsTheRowsPicture) {
    if (!preparado()) GTEST_SKIP();
    ASSERT_TRUE(ReestruturaTabela(G("motivo")));
    banco().executa(G("delete from motivo"));
    banco().executa(G("insert into motivo (descricao, simbolo) values ('Dor', x'") +
                    QString::fromLatin1(PngDe(8, 6, Qt::red).toHex()) + G("'), ('Retorno', null)"));
    TTabelasAdmin* w = abre(G("EditarDentalMotivo"), {G("M")});
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(w->Pg->isTabVisible(w->Pg->indexOf(w->PgImagem)));
    Consulta* q = w->consultaGrade();
    q->primeiro();
    EXPECT_EQ(w->ImFoto->imagem().size(), QSize(8, 6));
    // Moves to the row without a picture. The page must go blank and not keep showing the one
    // before.
    q->proximo();
    EXPECT_TRUE(w->ImFoto->imagem().isNull());
    // A picture from a file goes into the row on the grid.
    QTemporaryDir pasta;
    const QString arquivo = pasta.filePath(G("simbolo.png"));
    QImage img(20, 10, QImage::Format_RGB32);
    img.fill(Qt::blue);
    ASSERT_TRUE(img.save(arquivo));
    // The file chooser hook is global, so the previous one is kept and put back right after the
    // click.
    const auto gancho = EscolheArquivoFotoGancho;
    EscolheArquivoFotoGancho = [&arquivo](const QString&) { return arquivo; };
    // The current row is "Retorno", reached by the step above. No save button is pressed: the
    // database is read below and must already hold the picture.
    w->AdicionarImagem->click();
    EscolheArquivoFotoGancho = gancho;
    EXPECT_EQ(w->ImFoto->imagem().size(), QSize(20, 10));
    w->resize(800, 560);
    w->Pg->setCurrentWidget(w->PgImagem);
    SalvaCaptura(w, G("tabelas-motivo-imagem"));
    QImage gravada;
    // The picture is fetched as hexadecimal text, turned back into bytes and decoded, so the check
    // covers what is stored and not only what the page shows.
    gravada.loadFromData(QByteArray::fromHex(
        banco().consulta(G("select hex(simbolo) from motivo where descricao='Retorno'")).value(0).toLatin1()));
    EXPECT_EQ(gravada.size(), QSize(20, 10));
    // "Apagar Foto" empties it.
    w->LimparImagem->click();
    EXPECT_TRUE(w->ImFoto->imagem().isNull());
    // ifnull() makes NULL and an empty value both read as 0, so either way of clearing the column
    // is accepted.
    EXPECT_EQ(banco().consulta(G("select ifnull(length(simbolo), 0) from motivo where descricao='Retorno'")).value(0),
              G("0"));
    delete w;
}

// The tablet picture goes through a conversion before it is stored. Four choices are tried in
// turn: a bitmap, a file that is no picture, a cancelled dialog and the clear button.
TEST_F(AbridoresGrupos, TheGroupsTabletPictureIsStoredAsJpegFromAnyPictureFileAndCleared) {
    if (!preparado()) GTEST_SKIP();
    ASSERT_TRUE(ReestruturaTabela(G("grupo")));
    banco().executa(G("delete from grupo"));
    banco().executa(G("insert into grupo (descricao, codimgtablet) values ('Bebidas', 'B1')"));
    proceda().ListaDireitos = ChavesAbridores();
    TipoUsuarioLogado = G("SUPERVISOR");
    TTabelasAdmin* w = abre(G("EditarGrupo"), {});
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(w->Pg->isTabVisible(w->Pg->indexOf(w->PgTablet)));
    EXPECT_EQ(w->DbImagemTablet->text(), G("B1"));
    QTemporaryDir pasta;
    const QString bitmap = pasta.filePath(G("grupo.bmp")), texto = pasta.filePath(G("nada.jpg"));
    QImage img(30, 20, QImage::Format_RGB32);
    img.fill(Qt::darkGreen);
    ASSERT_TRUE(img.save(bitmap, "BMP"));
    {
        // The inner block closes the file before the button reads it, so the text has really been
        // written by then.
        QFile f(texto);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("não é uma imagem");
    }
    QString escolhido;
    // The hook returns whatever escolhido holds at the moment of the click, so the test changes
    // the choice by assigning the variable. An empty name stands for a cancelled dialog.
    w->escolheFiguraTablet = [&escolhido] { return escolhido; };
    const auto gravada = [this] {
        return banco().consulta(G("select ifnull(hex(imgtablet), '') from grupo where descricao='Bebidas'")).value(0);
    };
    // A bitmap is stored converted to JPEG, the picture on the page.
    escolhido = bitmap;
    w->CapturarFoto1->click();
    const QString hex = gravada();
    // A JPEG file begins with the bytes FF D8. The source was a BMP, so this shows that the
    // picture was converted and not merely copied.
    EXPECT_TRUE(hex.startsWith(G("FFD8"))) << hex.left(8).toStdString();
    QImage lida;
    ASSERT_TRUE(lida.loadFromData(QByteArray::fromHex(hex.toLatin1()), "JPG"));
    EXPECT_EQ(lida.size(), QSize(30, 20));
    EXPECT_EQ(w->ImTablet->imagem().size(), QSize(30, 20));
    // A file that is no picture is refused and the stored one stays; a cancelled choice changes nothing.
    escolhido = texto;
    w->CapturarFoto1->click();
    EXPECT_TRUE(apresentador_.algumContem(G("não é uma imagem que o sistema consiga ler")));
    escolhido.clear();
    w->CapturarFoto1->click();
    // Neither the refused file nor the cancelled choice may touch the column, so its content is
    // compared byte for byte with what the bitmap left.
    EXPECT_EQ(gravada(), hex);
    w->resize(900, 600);
    w->Pg->setCurrentWidget(w->PgTablet);
    SalvaCaptura(w, G("tabelas-grupo-tablet"));
    // "Apagar Foto" empties it.
    w->LimparImagem1->click();
    EXPECT_EQ(gravada(), QString());
    EXPECT_TRUE(w->ImTablet->imagem().isNull());
    delete w;
    // These settings are global and would otherwise pass to whichever test runs next.
    proceda().ListaDireitos.clear();
    TipoUsuarioLogado.clear();
}

TEST_F(AbridoresGrupos, ThePeriodsCalendarIconsWriteTheChosenDateIntoTheirOwnEdit) {
    if (!preparado()) GTEST_SKIP();
    TTabelasAdmin* w = abre(G("EditarSint60A"), {});
    ASSERT_NE(w, nullptr);
    // The date fields belong to the filter panel, which has to be open before its icons can be
    // used.
    w->FiltroClick();
    ASSERT_TRUE(w->PnFiltrar->isVisible());
    auto* inicio = qobject_cast<QLineEdit*>(w->campoFiltro(G("EdInicio")));
    auto* fim = qobject_cast<QLineEdit*>(w->campoFiltro(G("EdFim")));
    ASSERT_TRUE(inicio && fim);
    const int ano = QDate::currentDate().year();
    // Each icon has a month of its own, so a date written into the wrong field shows up at once,
    // and the field that must not change is named beside it.
    const struct {
        const char* icone;
        int mes;
        QLineEdit* alvo;
        QLineEdit* outro;
    } casos[] = {{"Image4", 3, inicio, fim}, {"Image5", 2, fim, inicio}};
    for (const auto& caso : casos) {
        auto* icone = w->findChild<QToolButton*>(G(caso.icone));
        ASSERT_NE(icone, nullptr) << caso.icone;
        const QString antes = caso.outro->text();
        bool aberto = false;
        // Queued before the click because the calendar is modal and the click does not return
        // until it closes. The handler runs inside the calendar's loop, picks the month and
        // confirms.
        QTimer::singleShot(0, [&aberto, mes = caso.mes] {
            if (auto* j = qobject_cast<TCalendario*>(QApplication::activeModalWidget())) {
                aberto = true;
                j->EscolheMes(mes);
                j->Confirma();
            }
        });
        icone->click();
        // Without this check an icon that opens no calendar could pass unnoticed if its field
        // already held a date in the expected month.
        EXPECT_TRUE(aberto) << caso.icone;
        const QDate escolhida = QDate::fromString(caso.alvo->text(), G("dd/MM/yyyy"));
        // A text that is not a date gives an invalid QDate, whose month is 0, so this also fails
        // when the field was left empty.
        EXPECT_EQ(escolhida.month(), caso.mes) << caso.alvo->text().toStdString();
        EXPECT_EQ(escolhida.year(), ano);
        EXPECT_EQ(caso.outro->text(), antes) << "the other date stays";
    }
    w->resize(900, 600);
    SalvaCaptura(w, G("tabelas-filtro-calendario"));
    delete w;
}

// The survey's detail row is tied to it by id_pergunta = 1, the survey's record number, and the
// memo must be filled as soon as the window opens, with no row selected by the test.
TEST_F(AbridoresGrupos, SurveyQuestionsShowTheirTextInTheQuestionMemo) {
    if (!preparado()) GTEST_SKIP();
    ASSERT_TRUE(ReestruturaTabela(G("pesquisaper")));
    ASSERT_TRUE(ReestruturaTabela(G("pesquisaperdet")));
    banco().executa(G("insert into pesquisaper (recno, datacriacao) values (1, '2026-12-01')"));
    banco().executa(G("insert into pesquisaperdet (id_pergunta, pergunta) values (1, 'Como foi o atendimento?')"));
    TTabelasAdmin* w = abre(G("EditarPesquisaPer"), {});
    ASSERT_NE(w, nullptr);
    EXPECT_FALSE(w->PgAux->isHidden());
    EXPECT_EQ(w->PgAux->tabText(w->PgAux->indexOf(w->PgAux1)), G("Descrição da pergunta"));
    EXPECT_EQ(w->MemoAux1->toPlainText(), G("Como foi o atendimento?"));
    SalvaCaptura(w, G("tabelas-pesquisa-perguntas"));
    delete w;
}

// One description is HTML and the other plain text. The tags must not show in the first, and the
// second must appear as it was typed.
TEST_F(AbridoresGrupos, TheModulesShowTheirDescriptionsAsTheSiteDoes) {
    if (!preparado()) GTEST_SKIP();
    ASSERT_TRUE(ReestruturaTabela(G("modulos")));
    banco().executa(G("insert into modulos (modulo, descricaoresumida, descricaodetalhada) values "
                      "('Vendas', '<p>Frente de <b>caixa</b></p>', 'Texto simples')"));
    TTabelasAdmin* w = abre(G("EditarModulos"), {G("M")});
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->Pg->isTabVisible(w->Pg->indexOf(w->PgSite)));
    EXPECT_TRUE(w->Pg->isTabVisible(w->Pg->indexOf(w->PgSite1)));
    EXPECT_EQ(w->NavSite->toPlainText(), G("Frente de caixa"));
    EXPECT_EQ(w->NavSite1->toPlainText(), G("Texto simples"));
    w->resize(1000, 560);
    w->Pg->setCurrentWidget(w->PgSite);
    SalvaCaptura(w, G("tabelas-modulos-site"));
    delete w;
}

// The bank accounts register: the collection details under the grid are the
// account's the person put the grid on, by a click or by the arrows, and a
// value typed there is saved on that account and on no other.
TEST_F(AbridoresGrupos, TheAccountsCollectionDetailsFollowTheRowAndAnEditStaysOnIt) {
    if (!preparado()) GTEST_SKIP();
    ASSERT_TRUE(ReestruturaTabela(G("conta")));
    ASSERT_TRUE(ReestruturaTabela(G("empresa")));
    banco().executa(G("insert into empresa (descricao) values ('LOJA')"));
    ASSERT_TRUE(ReestruturaTabela(G("banco")));
    banco().executa(G("insert into banco (codigo, descricao) values ('041','BANRISUL'), ('070','BRB'), ('748','SICREDI')"));
    // The three accounts differ in agreement number and batch number, so the text of the panel
    // tells which account it is showing.
    banco().executa(G("insert into conta (id_contacorrente, clienteconta, nomebanco, numeroconta, agencia, layoutcnab,"
                      " especie, ativa, tipo, empresa, nomecedente, codigocedente, convenio, carteira, numerolote) values"
                      " (2, 'BANRISUL', 'BANRISUL', '1454204-1', '1102-48', '400', 'DM', 'S', 'I', 'LOJA',"
                      "  'LOJA MODELO LTDA', '900015046', '1102900015046', '1', 4),"
                      " (3, 'BRB', 'BRB', '0044990-1', '002', '400', 'DM', 'S', 'I', 'LOJA', 'LOJA MODELO LTDA',"
                      "  '2400044990', '2400044990', '2', 9),"
                      " (4, 'SICREDI', 'SICREDI', '12345-6', '0116', '240', 'DS', 'S', 'I', 'LOJA', 'LOJA FILIAL',"
                      "  '33301', '33301', '3', 0)"));
    proceda().ListaDireitos = ChavesAbridores();
    TTabelasAdmin* w = abre(G("EditarConta"), {});
    ASSERT_NE(w, nullptr);
    // Finds an edit by the field it is bound to and not by its position in the window. Entries of
    // the array can be null and are passed over; the field name is compared without regard to
    // case.
    const auto edit = [w](const char* campo) -> EditDados* {
        for (EditDados* e : w->Db)
            if (e && e->ligacao().nomeCampo().compare(QLatin1String(campo), Qt::CaseInsensitive) == 0) return e;
        return nullptr;
    };
    EditDados* convenio = edit("convenio");
    EditDados* lote = edit("numerolote");
    EditDados* cedente = edit("nomecedente");
    ASSERT_TRUE(convenio && lote && cedente);
    ModeloConsulta* m = w->modeloGrade();
    const int nome = w->IndexFieldGrid(G("clienteconta"));
    ASSERT_GE(nome, 0);
    // Looks a row up by the account name shown in the grid, each time it is needed, so the test
    // does not depend on the order of the rows. Gives -1 when the name is not there.
    const auto linhaDe = [m, nome](const char* conta) {
        for (int r = 0; r < m->rowCount(); ++r)
            if (m->index(r, nome).data().toString() == QLatin1String(conta)) return r;
        return -1;
    };
    // Sums the panel up as "agreement|batch|holder", read from the edits themselves and not from
    // the query.
    const auto painel = [&] { return convenio->text() + u'|' + lote->text() + u'|' + cedente->text(); };

    // At the shop laptop's size, as the pictures show it.
    w->setWindowState(Qt::WindowNoState);
    w->resize(1366, 768);
    Pessoa::Espera();

    // A click on BRB's row.
    Pessoa::Clica(w->Grid1->viewport(), w->Grid1->visualRect(m->index(linhaDe("BRB"), nome)).center());
    EXPECT_EQ(painel(), G("2400044990|9|LOJA MODELO LTDA"));
    SalvaCaptura(w, G("conta-corrente-complemento-brb"));
    // The arrows down to SICREDI (the installation's cash account between).
    for (int i = 0; i < 5 && w->Grid1->currentIndex().row() < linhaDe("SICREDI"); ++i) Pessoa::Aperta(Qt::Key_Down);
    EXPECT_EQ(painel(), G("33301|0|LOJA FILIAL"));
    SalvaCaptura(w, G("conta-corrente-complemento-sicredi"));

    // SICREDI's batch number typed in the panel and saved.
    Pessoa::Clica(lote, lote->rect().center());
    // Selects the old 0 so that typing 12 replaces it; otherwise the digits would be added to it.
    lote->selectAll();
    Pessoa::Digita(G("12"));
    QWidget* salvar = w->botao(G("BtGravar"));
    Pessoa::Clica(salvar, salvar->rect().center());
    // Saving must not ask or report anything. The messages are printed on failure, since one of
    // them would say why the row was refused.
    EXPECT_TRUE(apresentador_.textos().isEmpty()) << apresentador_.textos().join(u'|').toStdString();
    // Reads all the accounts and not only the edited one, so a batch number written to the wrong
    // row is seen. The installation's cash account is left out of the comparison.
    EXPECT_EQ(banco().consulta(G("select concat(clienteconta, '=', ifnull(numerolote, '')) from conta"
                                 " where clienteconta<>'CAIXA' order by clienteconta")),
              (QStringList{G("BANRISUL=4"), G("BRB=9"), G("SICREDI=12")}));
    // Back up to BANRISUL: its own values.
    for (int i = 0; i < 5 && w->Grid1->currentIndex().row() > linhaDe("BANRISUL"); ++i) {
        // After the save the focus is no longer on the grid, and keys go to whichever widget has
        // it. The loop stops after five steps even if the row is never reached.
        w->Grid1->setFocus();
        Pessoa::Aperta(Qt::Key_Up);
    }
    EXPECT_EQ(painel(), G("1102900015046|4|LOJA MODELO LTDA"));
    delete w;
}

// The person closes a modal registration window (Escape, "Sair" or the
// title bar) and the window is freed before its display returns: what was
// closed is freed by whatever empties the loop's deferred deletions first (a
// timer's handler inside the modal loop, a routine that closes a form and
// frees it at once).  The opener that showed it returns without one more
// step on it.  Freed memory is scribbled over meanwhile, so that a step run
// on the freed window falls over here instead of passing on stale memory.
TEST_F(AbridoresGrupos, AModalWindowFreedWhileShownIsLeftAloneByItsOpener) {
    // Each case builds the window itself, without abre(), because abre() only hides a modal window
    // while here it has to be destroyed before the opener returns.
    if (!preparado()) GTEST_SKIP();
    const struct {
        const char* nome;
        QStringList argumentos;
    } casos[] = {
        // complementary page and page area after the binding
        {"EditarPetExame", {G("M")}},
        // always modal, the grid made read-only after the binding
        {"EditarSaldo", {G("01/01/2026 até 31/01/2026")}},
        // a union record: its complementary page after the binding
        {"EditarSindicatoProcesso", {G("M"), G("7")}},
    };
    // A setting of the C library's allocator that holds for the whole process. It slows every
    // allocation and release, so it is set back to 0 at the end.
    mallopt(M_PERTURB, 0x5a);
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        QWidget* form = CriaFormulario(G("TTabelasAdmin"));
        QPointer<QWidget> guarda(form);
        int destruida = 0;
        // Counts destructions: none would mean the window leaked.
        QObject::connect(form, &QObject::destroyed, [&destruida] { ++destruida; });
        bool fechada = false;
        QTimer::singleShot(0, form, [form, &fechada] {
            if (!form->isVisible() || form->windowModality() == Qt::NonModal) return;
            // Closing only schedules the deletion, which would normally wait until the modal loop
            // has ended. Sending the deferred deletions at once frees the window while its opener
            // is still waiting inside. After this call the handler must not use form again.
            fechada = form->close();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        });
        ChamaEntrada(form, G("TTabelasAdmin"), PedidoEntrada{G(c.nome), c.argumentos, false});
        EXPECT_TRUE(fechada);
        // The opener has returned and the window is already gone, so there is nothing to delete
        // here.
        EXPECT_TRUE(guarda.isNull());
        EXPECT_EQ(destruida, 1);
    }
    mallopt(M_PERTURB, 0);
}


// A new training row without its title, and the person goes into the
// training's text (a click on it, or on one of its format buttons): entering
// the text saves the row first, which is refused.  The refusal is told once,
// after that focus change: the focus the message gives back to the text
// when it closes is no entry into it, and the row waits on the grid to be
// corrected.
TEST_F(AbridoresGrupos, ATrainingRowRefusedOnEnteringItsTextIsToldOnce) {
    if (!preparado()) GTEST_SKIP();
    ASSERT_TRUE(ExecutaDeclaracaoRegistrada(G("treinamento")));
    proceda().ListaDireitos = ChavesAbridores();
    TipoUsuarioLogado = G("SUPERVISOR");
    // The text can be entered in two ways, through the editor itself and through its toolbar, and
    // both must lead to a single message.
    for (const bool pelaBarra : {false, true}) {
        SCOPED_TRACE(pelaBarra ? "its italic button" : "its text");
        // Created anew in each round, so the list of messages starts empty and the comparison
        // below counts only this round's.
        ApresentadorModal modal;
        QPointer<TTabelasAdmin> w = qobject_cast<TTabelasAdmin*>(CriaFormulario(G("TTabelasAdmin")));
        ASSERT_TRUE(w);
        ChamaEntrada(w, G("TTabelasAdmin"), PedidoEntrada{G("EditarTreinamento"), {QString()}, false});
        w->show();
        // Without an active window no widget receives the focus, and it is the focus change that
        // triggers the save under test.
        QApplication::setActiveWindow(w);
        Pessoa::Espera();
        Pessoa::Clica(w->botao(G("BtIncluir")), QPoint(5, 5));
        ASSERT_EQ(w->consultaGrade()->estado(), EstadoConsulta::Insercao);
        EditorRicoDados* texto = nullptr;
        // The window has several rich editors, and only the one on the page this table uses is
        // visible.
        for (EditorRicoDados* e : w->findChildren<EditorRicoDados*>())
            if (e->isVisible()) texto = e;
        ASSERT_TRUE(texto);
        if (pelaBarra) Pessoa::Clica(texto->BtItalico, QPoint(5, 5));
        else Pessoa::Clica(texto->findChild<QTextEdit*>()->viewport(), QPoint(10, 10));
        // The message is shown in the middle of a focus change, so the window is checked again
        // before it is used.
        ASSERT_TRUE(w);
        // The whole list is compared, so a second telling of the same message fails just as a
        // missing one does.
        EXPECT_EQ(modal.textos(), QStringList{G("ANA, título não pode ficar em branco, verifique !!!")});
        EXPECT_FALSE(modal.semFim());
        EXPECT_EQ(w->consultaGrade()->estado(), EstadoConsulta::Insercao);
        // The row is still only on the grid; nothing may have reached the table, in either round.
        EXPECT_EQ(banco().consulta(G("select count(*) from treinamento")), QStringList{G("0")});
        // Gives up the refused row before the window goes, since it is still waiting in insert
        // state.
        w->consultaGrade()->cancela();
        delete w.data();
    }
}
