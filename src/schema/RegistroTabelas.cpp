/*
 * Holds the names of the table declarations in three lists (shared database, per machine, scratch)
 * and runs the registered declarations behind them. RegistroTabelas has to run first: it registers
 * the declarations and fills the lists, and until then the passes find nothing to do. The pass
 * over the shared list runs every entry, while the local and scratch passes look each table up and
 * run only the entries whose table is absent. ReestruturaTabela goes the other way, from a table
 * name back to the entries that make it. CriaLog stands apart from the lists and declares the log
 * table under a name taken from the server's date.
 */
#include "schema/RegistroTabelas.h"

#include "core/RegistroLog.h"
#include "core/Globais.h"
#include "core/Proceda.h"
#include "core/Progresso.h"
#include "core/Variaveis.h"
#include "platform/db/Citacao.h"
#include "platform/db/Conexao.h"
#include "platform/db/Consulta.h"
#include "schema/Declaracao.h"
#include "schema/Esquemas.h"

namespace {

// Filled by RegistroTabelas and only read afterwards. An entry is the key its declaration is
// looked up by, not always the table's name, and list order is the order in which a pass runs.
QStringList Rede, Maquina, Temporarias;

// Empty parts are skipped because the joined literals end in a blank, which would otherwise add an
// empty entry at the end of each list.
QStringList Separa(const char* texto) {
    return QString::fromLatin1(texto).split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

// Whether the table is there; a look-up the server could not answer counts
// as present, so that nothing is created over a lost connection.
bool Presente(Conexao& conexao, const QString& tabela) {
    if (!conexao.conecta()) return true;
    Consulta q(&conexao);
    // arg() binds to the last literal alone, before the pieces are joined, so a percent sign in
    // the schema name cannot be taken for a placeholder.
    q.setSql(QStringLiteral("select 1 from information_schema.tables where table_schema=") + EsquemaSql(conexao) + QStringLiteral(" and table_name=%1")
                 .arg(CitaTextoSql(tabela.toLower())));
    if (!q.abre()) return true;
    return !q.vazio();
}

// The prefix is four characters, the backslash being one: with NumeroMaquina "a0", "loc\ajuste"
// becomes "ajustea0".
QString NomeTestadoMaquina(const QString& entrada) {
    if (entrada.startsWith(QLatin1String("loc\\"))) return (entrada.mid(4) + NumeroMaquina).toLower();
    // Plain names ("maq", "configversao") are tables of their own name: tested
    // so, their declarations do not run (and "maq" gain a row) on every pass.
    return entrada.toLower();
}

// Where a pass looks for the table of an entry.  A data declaration knows its
// table and database: "tmp\empresav" makes tempempresav<n>, "ventp" makes
// ventp<n> in the scratch database.  Testing the entry's own name there would
// never find a table, and the declaration would run on every pass.
struct Testada {
    // Borrowed and not null: TabelaTestada stores either a connection it has checked or the
    // address of the list's own.
    Conexao* conexao;
    QString tabela;
};

// Falls back to the list's connection and name when the entry has no data declaration, or when its
// kind names no connection.
Testada TabelaTestada(const QString& entrada, Conexao& conexaoDaLista, const QString& nomeDaLista) {
    if (const DeclaracaoTabela* d = BuscaDeclaracao(entrada))
        if (Conexao* c = ConexaoDoTipo(d->tipo)) return {c, d->nomeAtual()};
    return {&conexaoDaLista, nomeDaLista};
}

// Runs the entries whose table is missing; the progress window opens with
// the first one, so that a current database shows none, and closes when the
// pass ends (no caller of the passes closes it).
void CriaAusentes(const QStringList& lista, Conexao& conexaoDaLista, QString (*nomeDaLista)(const QString&)) {
    // Must be declared before the guard below, which keeps a reference to it. The guard's
    // destructor also closes the window when a declaration leaves the loop by an exception.
    bool abriu = false;
    struct Fecha {
        const bool& abriu;
        ~Fecha() {
            if (abriu) JanelaProgresso(QString(), QStringLiteral("fechar"), QString(), 0, 0);
        }
    } fecha{abriu};
    for (const QString& nome : lista) {
        // Tested before the look-up, so that an entry without a declaration costs no query and
        // cannot open the window.
        if (!DeclaracaoRegistrada(nome)) continue;  // nothing would run
        const Testada t = TabelaTestada(nome, conexaoDaLista, nomeDaLista(nome));
        if (Presente(*t.conexao, t.tabela)) continue;
        if (!abriu) {
            abriu = true;
            JanelaProgresso(QStringLiteral("Criando estrutura ") + (Variaveis ? Variaveis->SistemaAtivo : QString()),
                            QStringLiteral("andamento"), QStringLiteral("iniciando..."), 0, 100);
        }
        // The result is not used: a declaration that fails does not stop the ones after it, and
        // its table, still absent, is tried again on the next pass.
        ExecutaDeclaracaoRegistrada(nome);
    }
}

// Cuts the four characters of "tmp\" without checking them, so every entry of the scratch list
// must carry that prefix. No machine number is added; names that have one come from the data
// declaration.
QString NomeTestadoTmp(const QString& entrada) { return entrada.mid(4).toLower(); }

} // namespace

// Assigns the lists instead of appending to them, so a second call does not double the entries.
void RegistroTabelas() {
    RegistraEsquemas();
    Rede = Separa(
    "unidade revenda vendedor empresa mesas ccustos configgeral vensenblob estoque produtos "
    "etfabrica relacaoreboque etmontagem andamat andamhs nfeconhecimento condutores ponto "
    "pontooco ufpercurso setor unidadetransportecarga etmanutencao sysmsg autorizadownload "
    "prodcomplexidade emailpergunta danfecte notareferencia lacres sysint anomalia lmc "
    "parlexclassificacao veiculofiscal prochst prodhst usutmp projetoetapaanexo "
    "projetoetapainfo projetoetapadebug projetoetapascript matprima matphst maquina vendadet "
    "titulo01 titulo02 titulo03 titulo04 titulo05 titulo06 titulo07 titulo08 titulo09 titulo10 "
    "titulo11 titulo12 posvenda kitprima cliente fornec orgaodt cidade grupo subgrupo estado "
    "usuario caixa margem civil religiao escvendedor dentista validade cotacao icatividade "
    "seguro icbug nfimp banco concluid atendcli posvendahst tribpiscofins petraca indica "
    "movihst dethst caixahst bordero assunto priori taboco ocorreu clistdby hstcobra email "
    "sindicatocipa transito ittrans lembrete configventro kit ciente convenio cep tipocli "
    "atividad tiposer situacao feriado dolar vendedorgruposalario obscontribuinte ccustop "
    "extra1 extra2 extra3 ligacao natureza lembretehst visiemp pais rateio serie seriecp "
    "transpor sint60a procedimento pyrecpag tributo saldohst localcargadescarga departamento "
    "veiculos lmcnfentrada imgfastfood imggrupofastfood systip peturina juscontrato petfezes "
    "petsangue petcoracao pagparcial orgaoexpedidor documentoidentificacao petpatologia "
    "petmontado petocorrencia jusstatus justipo descconvenio jusatividade malacli malaclidet "
    "docconta configparvim grade estoqueunidade tabcest natmovi processo kitprocesso spedF100 "
    "spedF120 spedF130 spedF600 spedF700 spedF800 sped1 pisretencao valepedagio "
    "sindicatotipocontribuicao motivocancela danfecc configtablet ataparticipante "
    "fornecavaliacao lmcvolumevendido configfuvela Sped1200_1210 petvacina petdosevacina "
    "petexame sindicatoorgao petexaanimal petfotoexame petsituacao concluidanexo atendclianexo "
    "promocoes pethabitacao sindicatoobra sindicatodependente parentesco sindicatoemprego "
    "cargocipa sindicatomensalidade petmedicamento codorigfornec petlaboratorio domingo outros "
    "convenious procede cozinha periapic periodonto codpass radiog radiogdt fotorad radioghst "
    "trabalhador reloc ventroperfil radiogdthst segunda agnhst fotoradhst conversahst conversa "
    "envelope terca grsolmovtablet grsolrelimg quarta venda torpedo bens bensdet "
    "homeatendimentoresultado revendacontato quinta prodthst apurado apuradomae apuradodet "
    "apuradomaedet sindicatojuridico sindicatotriagem sindicatohomologacao sindicatolicitacao "
    "tanque bomba preco moviment movdet encerra encerratanque afere sexta sabado "
    "configsindicato maquinarede pethemograma reldente eqpt tabocor sindicatobase vendedorcom "
    "intervencao ocorreuhst logtablet randomico sindicatooutros serievn telsureceita motivo "
    "clipotcontato espera grusub logradouro sindicatodocumento subgrupobens revendapot biblia "
    "bairro petespecie sindicatocomunicacao grupobens hometecnicoresultado obscoz "
    "sindicatocalculo spedE520_E530 correio amigos sindicatodsst dicas termpreconta espdente "
    "piscredito petreceitadet otica sindicatoviagem sindicatodespesa sindicatobeneficio "
    "danfemdfe petpeso ata pisanp danfe lmcestoqueabertura tribipi destino ordemcoleta "
    "pisservico petpelagem generoitem sindicatodsstprg vendedoratividade vendedorrotina "
    "forneccontato selecao idioma profissao instrucao tipocurso cursos agenda "
    "sindicatoprocesso grsolrel precohora senhaperfil master impressaotipo recpageco formapag "
    "nfenfc pyvenda pydetalhe impostoformula etocorrencia climkt icbugok petanimal configpet "
    "petconsulta conta recpag hstconta clipot migratxt pesquisa pesquisaper pesquisaperdet "
    "transfere projeto pocketof funcao contat contador mudancacadastro configdedized configoficina prisec "
    "configtavimax configproducao operador configsped gradedesc2 estoquereferencia osdet "
    "osdethst tempo producao etentrega estoquepreco ipi clientefidelidade os oshst obsfisco "
    "prodativ cfblob detalhecarga cliapoio grademovimento gradedesc1 tipoimp farmaciapopular "
    // declared in no list before; their screens open them as existing tables
    "danfecfe "
    "clicont modulos webhospedagem webservidor webcliente webcontador dskpasta dsknuvcliente "
    "dsknuvmodulo homologada versao beta manual util treinamento implantacaoprova "
    "implantacaoandamento implantacaotreinamento "
    "projetoetapa projetoocorrencia projetotabtipo projetotaborigem scrum scrumetapa "
    "scrumandamento scrumteam ictarefa icexecutado icemlv rotina "
    "perfilgrupo perfilbase perfilbanconome perfilbancostr ");
    // Entries with "loc\" are looked up with the machine number added, the plain ones under their
    // own name, unless a data declaration gives another table or database, as for ventp.
    Maquina = Separa(
    "loc\\ondrelalerta loc\\impdup loc\\ajuste loc\\ajustepreco loc\\cfbalcao loc\\itbalcao "
    "loc\\dadosnf loc\\petservico loc\\itpet loc\\movtanque loc\\empresaftp loc\\impcarne "
    "loc\\configcarne loc\\configdp registroe250 registroe116 configversao maq ventp sangria ");
    Temporarias = Separa(
    "tmp\\empresav tmp\\analitic tmp\\pizza tmp\\vidro tmp\\fimdia tmp\\saldo tmp\\diasemana "
    "tmp\\agendasemana tmp\\boleto tmp\\recpagtp tmp\\marca tmp\\imptab tmp\\kittmp tmp\\detalhe "
    "tmp\\servico tmp\\pagartmp tmp\\parcela tmp\\vendadet tmp\\dre tmp\\tree tmp\\totalmkt "
    "tmp\\relmkt tmp\\fluxo tmp\\recetmp tmp\\custos tmp\\texto tmp\\movitot tmp\\moviment "
    "tmp\\totanali tmp\\entsint tmp\\fpagar tmp\\preexec tmp\\sintegra tmp\\extrate tmp\\arqdistr "
    "tmp\\extrat tmp\\sint61 tmp\\sint61r tmp\\totexec tmp\\serialtmp tmp\\codbarra tmp\\etiqueta "
    "tmp\\tabletpizza tmp\\tmpsolicitacaotablet tmp\\totpri tmp\\master tmp\\giro tmp\\printtmp "
    "tmp\\resumorevenda tmp\\radiotmp tmp\\agendatmp tmp\\totmes tmp\\geral tmp\\velocidade "
    "tmp\\tabelasalario tmp\\icexecutando tmp\\venda tmp\\lmpcompra tmp\\lmpvenda tmp\\relmov "
    "tmp\\lmc tmp\\sangriaof tmp\\sysfun tmp\\pizzaterm tmp\\grafico "
    "tmp\\precos tmp\\precocontrato tmp\\buscaajuda ");
}

// These return references to the lists themselves, empty until RegistroTabelas has run.
const QStringList& TabelasRede() { return Rede; }
const QStringList& TabelasMaquina() { return Maquina; }
const QStringList& TabelasTmp() { return Temporarias; }

// There is no presence test here, so existing tables are brought up to their declaration too.
// aCada may be empty; it is called before the entry's declaration runs.
void CriaTodasTabelas(const std::function<void(const QString& nome)>& aCada) {
    // Has to live for the whole loop: it lets the engine read the structure once instead of for
    // each entry. For that reason aCada should not change tables itself.
    PassagemEstrutura passagem;
    for (const QString& nome : Rede) {
        if (aCada) aCada(nome);
        ExecutaDeclaracaoRegistrada(nome);
    }
}

void CriaTabelasLocaisMaquina() {
    // ZelvarLocal is a member of FormProceda, so without the form there is no connection to look
    // in.
    if (!FormProceda) return;
    CriaAusentes(Maquina, FormProceda->ZelvarLocal, NomeTestadoMaquina);
}

void CriaTabelasTmp() {
    if (!FormProceda) return;
    // Serves the declarations that run. The presence test sends its own query for each table and
    // does not depend on it.
    PassagemEstrutura passagem;
    CriaAusentes(Temporarias, FormProceda->Tmp, NomeTestadoTmp);
}

// A shared name must match a whole entry, in any letter case, and ends the search. Otherwise the
// match is by part of the name and several entries may run: with number "a0", "ajustea0" has the
// base "ajuste", which runs both "loc\ajuste" and "loc\ajustepreco". True when at least one
// declaration run reported success.
bool ReestruturaTabela(const QString& nome) {
    for (const QString& entrada : Rede) {
        if (entrada.compare(nome, Qt::CaseInsensitive) != 0) continue;
        RegistraLog(QStringLiteral("Reestruturação de Arquivo"),
                    QStringLiteral("Restruturação do arquivo [") + nome + QStringLiteral("]"));
        // Passes the list's spelling, not the caller's, since the two may differ in letter case.
        return ExecutaDeclaracaoRegistrada(entrada);
    }
    const int k = NumeroMaquina.size();
    // The name without its machine number, or empty when it is no longer than the number. The
    // local loop must test for empty, because contains() is true of an empty text and every "loc"
    // entry would run.
    const QString base = nome.size() > k ? nome.left(nome.size() - k) : QString();
    // Gathered with |=, which always evaluates its right side, so a later match still runs after
    // one has succeeded.
    bool rodou = false;
    for (const QString& entrada : Maquina)
        if (entrada.startsWith(QLatin1String("loc"))
            && (entrada.contains(nome) || (!base.isEmpty() && entrada.contains(base))))
            rodou |= ExecutaDeclaracaoRegistrada(entrada);
    // A per-machine scratch table ("tmp\marcaa0") is reached by its base as
    // the local ones are, and by the table its declaration makes: the entry of
    // tempempresav<n> is "tmp\empresav", and ventp<n>'s sits in the
    // per-machine list.  Without this a lost table of a screen stays lost.
    const bool doTmp = nome.startsWith(QLatin1String("tmp\\"));
    // The 4 is the length of "tmp\". For "tmp\marcaa0" and "a0", 11 characters exceed 4 + 2 and
    // the ending matches, so the base "tmp\marca" still carries the prefix and finds its entry.
    // Without k > 0 an empty number would match every ending.
    const bool daMaquina = doTmp && k > 0 && nome.size() > 4 + k && nome.endsWith(NumeroMaquina, Qt::CaseInsensitive);
    // Compares with the table the declaration really makes: "tmp\tempempresava0" loses its prefix
    // and equals the current name of "tmp\empresav", which its base "tmp\tempempresav" would not
    // find.
    auto fazATabela = [&](const QString& entrada) {
        const DeclaracaoTabela* d = BuscaDeclaracao(entrada);
        return daMaquina && d && d->porMaquina && d->tipo == u"tmp"
               && d->nomeAtual().compare(nome.mid(4), Qt::CaseInsensitive) == 0;
    };
    // The three tests share one condition, so an entry that meets several of them runs once.
    for (const QString& entrada : Temporarias)
        if (entrada.contains(nome) || (daMaquina && entrada.contains(base)) || fazATabela(entrada))
            rodou |= ExecutaDeclaracaoRegistrada(entrada);
    // The "loc" entries had their turn above; this reaches only the plain ones whose declaration
    // makes a scratch table.
    for (const QString& entrada : Maquina)
        if (!entrada.startsWith(QLatin1String("loc")) && fazATabela(entrada)) rodou |= ExecutaDeclaracaoRegistrada(entrada);
    return rodou;
}

// Empty when there is no form, no connection or no answer; callers must test for that before using
// the name.
QString NomeTabelaLogServidor() {
    if (!FormProceda || !FormProceda->ZelvarRede.conecta()) return QString();
    Consulta q(&FormProceda->ZelvarRede);
    // The server's clock decides the month, so machines with different clocks agree on the table.
    // Month 05 of 2030 gives "lg052030".
    q.setSql(QStringLiteral("select date_format(now(), '%m%Y')"));
    if (!q.abre() || q.vazio()) return QString();
    return QStringLiteral("lg") + q.campo(0).comoTexto();
}

bool CriaLog() {
    bool ok = true;
    // The server is asked only while TabelaLog is empty; a name already there is kept. Having no
    // name is not counted as a failure, and the result is then true.
    if (TabelaLog.isEmpty()) TabelaLog = NomeTabelaLogServidor();
    if (TabelaLog.isEmpty()) return ok;
    // Static, so the text is parsed once, on the first call that gets this far.
    static const auto colunas = Colunas(QStringLiteral(
        "Recno int, Sistema varchar(20), Data datetime, Usuario varchar(40), Operacao varchar(30),"
        " Detalhe mediumblob, empresa varchar(15)"));
    ok &= CriaTabelaDeclarada(QStringLiteral("rede"), TabelaLog, colunas);
    return ok;
}
