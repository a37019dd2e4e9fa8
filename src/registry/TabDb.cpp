/*
 * Runs the data side of the registration window: TabGen holds the main table, AuxGen its detail,
 * and a map holds the dedicated datasets built from the list below. The constructor creates them
 * and hooks their events, so inserting, scrolling, saving and calculating come back to the methods
 * here. MontaTabela and MontaConjunto turn catalogue entries into column layouts, and MontaPickup
 * must follow them because its lists depend on which columns are visible. Inserir fills the
 * defaults of a new record, while Scroll opens the rows that hang on the current one.
 * CalcFieldGenerico fills the virtual columns through busca, whose cache is emptied around each
 * open.
 */
#include "registry/TabDb.h"

#include "common/Contadores.h"
#include "common/RotinasSql.h"
#include "core/Conversoes.h"
#include "core/Datas.h"
#include "core/Globais.h"
#include "core/Mensagem.h"
#include "core/Numeros.h"
#include "core/Proceda.h"
#include "core/RegistroLog.h"
#include "core/Sql.h"
#include "core/Variaveis.h"
#include "platform/db/Citacao.h"
#include "platform/db/Conexao.h"
#include "platform/sys/Apresentador.h"
#include "registry/TratadoresCampos.h"
#include "schema/CarregaConfiguracao.h"

#include <QRegularExpression>

namespace {

// The dedicated datasets of the module: name, statement, whether they get
// the standard record handlers and the calculated fields, and the calculated
// columns they carry.
struct DefinicaoConjunto {
    // Serves as the key in dedicados_ and as the dataset's own name. The tables and name tests
    // further down repeat it, so a rename here has to be carried through to LigacoesDedicadas,
    // Ligacoes and those tests.
    const char* nome;
    const char* sql;
    bool padrao;
    // Hooks CalcFieldGenerico. It may be true with an empty calculados list, as for Treinamento:
    // with no calculated field in the dataset the handler returns before any look-up.
    bool calc;
    std::initializer_list<std::pair<const char*, int>> calculados;  // name, text size
};

// The name is not always the table: TabBase reads mesas and AuxPrisec reads prisec. Code that
// needs the real table has to take it from the statement, as MontaConjunto does.
const DefinicaoConjunto Conjuntos[] = {
    {"ccustop", "select * from ccustop order by descricao", true, false, {}},
    {"ImpTab", "select * from imptab order by custosecundario1", false, false, {}},
    {"Saldo", "select * from saldo order by clienteconta", false, false, {}},
    {"bordero", "select * from bordero", true, false, {}},
    {"TabBase", "select * from mesas order by mesa", true, false, {}},
    {"Convenio", "select * from convenio order by planosaude", true, false, {}},
    {"Sint60A", "select * from sint60a order by emissao", true, false, {}},
    {"Rateio", "select * from rateio", true, false, {}},
    {"AgnHst", "select * from agnhst order by data", false, false, {}},
    {"Kit", "select * from kit order by kitcodigo,sequencia", true, true, {{"descricaoproduto", 80}}},
    {"OndrelAlerta", "select * from ondrelalerta", true, false, {}},
    {"CursoAudio", "select * from cursoaudio", true, false, {}},
    {"SindicatoProcesso", "select * from sindicatoprocesso", true, true, {{"imagemparlex", 1}}},
    {"SindicatoJuridico", "select * from sindicatojuridico", true, true, {{"imagemparlex", 1}}},
    {"SindicatoHomologacao", "select * from sindicatohomologacao", true, false, {}},
    {"SindicatoTriagem", "select * from sindicatotriagem", true, false, {}},
    {"SindicatoBase", "select * from sindicatobase", true, false, {}},
    {"Trabalhador", "select * from trabalhador", true, false, {}},
    {"SindicatoDocumento", "select * from sindicatodocumento", true, true, {{"imagemparlex", 1}}},
    {"SindicatoComunicacao", "select * from sindicatocomunicacao", true, true, {{"imagemparlex", 1}}},
    {"Sincronia", "select * from sincronia order by quandoorigem desc", true, false, {}},
    {"SindicatoDsst", "select * from sindicatodsst", true, false, {}},
    {"SindicatoCipa", "select * from sindicatocipa", true, false, {}},
    {"SindicatoViagem", "select * from sindicatoviagem", true, false, {}},
    {"SindicatoDespesa", "select * from sindicatodespesa", true, true, {{"imagemparlex", 1}}},
    {"SindicatoBeneficio", "select * from sindicatobeneficio", true, false, {}},
    {"SincroniaSrv", "select * from sincroniasrv", true, false, {}},
    {"SindicatoDstPrg", "select * from sindicatodsstprg", true, false, {}},
    {"Modulos", "select * from modulos order by modulo", true, false, {}},
    {"PetRaca", "select * from petraca order by descricao", true, false, {}},
    {"Afere", "select * from afere", true, false, {}},
    {"VentroPerfil", "select * from ventroperfil order by nomeventro,nomeatividade", true, false, {}},
    {"Departamento", "select * from departamento", true, true, {{"responsavel", 40}, {"substituto", 40}}},
    {"AuxPrisec", "select * from prisec order by secundario", true, true, {{"codigocontabil", 20}}},
    {"Treinamento", "select * from treinamento", true, true, {}},
    {"VendedorGrupoSalario", "select * from vendedorgruposalario", true, true, {}},
    {"SindicatoLicitacao", "select * from sindicatolicitacao", true, true, {{"imagemparlex", 1}}},
    {"GradeMovimento", "select * from grademovimento", true, true, {{"Descricao1", 40}, {"Descricao2", 40}}},
    {"TabelaSalario", "select * from tabelasalario", true, true, {}},
    {"PetVacina", "select * from petvacina order by descricao", true, true, {{"codigo", 80}}},
    {"PetMedicamento", "select * from petmedicamento", true, true, {{"estoquedescricao", 80}, {"estoquesaldo", 15}}},
    {"PetDoseVacina", "select * from petdosevacina", true, true,
     {{"laboratorio", 60}, {"Tipo", 10}, {"vacina", 80}, {"nomeproprietario", 60}, {"nomeanimal", 40}}},
    {"Geral", "select * from geral", false, false, {}},
    {"DescConvenio", "select * from descconvenio order by descricao", true, true, {}},
    {"Intervencao", "select * from intervencao", true, false, {}},
};

// The link text the organizer stores for an activity tied to a union row.
struct LigacaoSindicato {
    const char* conjunto;
    const char* prefixo;
    // The field whose value follows the prefix. Where it is recno, the same number also appears a
    // second time in the brackets that ChaveOrganizador adds.
    const char* numero;
};
const LigacaoSindicato Ligacoes[] = {
    {"SindicatoComunicacao", "Com=", "recno"}, {"SindicatoLicitacao", "Lic=", "recno"},
    {"SindicatoProcesso", "Prc=", "recno"},    {"SindicatoJuridico", "Jur=", "recno"},
    {"SindicatoDespesa", "Dps=", "recno"},     {"SindicatoDocumento", "Sdc=", "numero"},
};

// UTF-8 is needed because some literals carry accents, such as the " Promoção" suffix; read as
// Latin-1, each accented letter would turn into two characters.
QString S(const char* t) { return QString::fromUtf8(t); }

// The field handlers the module gives its dedicated datasets.
struct LigacaoDedicada {
    // Must name a row of Conjuntos: the constructor fetches the dataset with at(), which throws
    // when the key is absent.
    const char* conjunto;
    // Split at every single blank with empty parts kept, so two blanks in a row would hand an
    // empty field name to LigaTratador.
    const char* campos;  // separated by blanks
    const char* tratador;
};
// A field may appear in several rows for different handlers: the valor of Kit gets one for setting
// its text and another for validation. The rows are bound from top to bottom.
const LigacaoDedicada LigacoesDedicadas[] = {
    {"ccustop", "master ativo", "Maiusculas"},
    {"Convenio", "planosaude tabelaprocedimento indicerelacionado", "Maiusculas"},
    {"Sint60A", "empresa", "Maiusculas"},
    {"Rateio", "secundario empresa principalratiar secundarioratiar", "Maiusculas"},
    {"Kit", "kitcodigo codigoproduto descricao", "Maiusculas"},
    {"CursoAudio", "visivel", "Maiusculas"},
    {"SindicatoDespesa", "associado", "Maiusculas"},
    {"Modulos", "visivel ativo", "Maiusculas"},
    {"Afere", "bomba", "Maiusculas"},
    {"Departamento", "descricao", "FirstUpper"},
    {"ccustop", "descricao", "PriMaiuscula"},
    {"bordero", "dataemissao datavencimento datapagamento", "ReadOnly"},
    {"Sincronia", "quandoorigem escreveuservidor microorigem", "ReadOnly"},
    {"PetVacina", "codigo", "UseF3"},
    {"PetMedicamento", "id_estoque", "UseF3"},
    {"Convenio", "tipo regrafaturamento", "ExigePickup"},
    {"Kit", "tipopreco", "ExigePickup"},
    {"SindicatoDocumento", "modelo tipo", "ExigePickup"},
    {"VentroPerfil", "ativo", "ExigePickup"},
    {"PetVacina", "tipo", "ExigePickup"},
    {"PetMedicamento", "uso", "ExigePickup"},
    {"SindicatoHomologacao", "avisoprevio data", "DataValida"},
    {"SindicatoDocumento", "data", "DataValida"},
    {"PetDoseVacina", "dataprevista dataefetivada", "DataValida"},
    {"Intervencao", "datainicio datafim", "DataValida"},
    {"Intervencao", "triba1 tribb1 tribd1 tribe1 tribf1 tribg1", "ForcaDecimal"},
    {"Kit", "valor", "KitVALORSetText"},
    {"Kit", "codigoproduto", "KitCODIGOPRODUTOValidate"},
    {"Kit", "tipopreco", "KittipoprecoValidate"},
    {"Kit", "valor", "KitVALORValidate"},
    {"Convenio", "tabelaprocedimento", "ConvenioTABELAPROCEDIMENTOValidate"},
    {"Convenio", "indicerelacionado", "ConvenioINDICERELACIONADOValidate"},
    {"Sint60A", "empresa", "Sint60AEMPRESAValidate"},
    {"PetVacina", "id_estoque", "PetVacinaid_estoqueValidate"},
};

double Num(const QString& textoSql) { return textoSql.toDouble(); }

// A column name that may go into an order-by clause as it stands.
bool Identificador(const QString& nome) {
    // Dots, blanks and commas do not match, so neither a qualified name such as ccustos.codigo nor
    // a name followed by desc gets through.
    static const QRegularExpression re(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    return re.match(nome).hasMatch();
}

}  // namespace

// FormProceda must exist before a TTabela is built: it supplies the connection when rede is null,
// and the Saldo dataset takes its scratch connection from it in either case.
TTabela::TTabela(Conexao* rede, const CatalogoCampos* catalogo)
    : rede_(rede ? rede : &FormProceda->ZelvarRede), catalogo_(catalogo ? *catalogo : CatalogoCamposRegistro()) {
    TabGen.setConexao(rede_);
    TabGen.setNome(QStringLiteral("TabGen"));
    AuxGen.setConexao(rede_);
    AuxGen.setNome(QStringLiteral("AuxGen"));
    ligaEventos(TabGen, true, true);
    // The detail gets the calculated fields but not the standard handlers. Scrolling in it
    // therefore opens nothing and leaves the status panels alone, and saving goes through its own
    // check, set on the next line.
    ligaEventos(AuxGen, false, true);
    AuxGen.eventos().antesGravar = [this](Consulta& d) { AuxAntesGravar(d); };
    for (const DefinicaoConjunto& d : Conjuntos) {
        auto c = std::make_unique<Consulta>(rede_, S(d.nome));
        c->setSql(S(d.sql));
        for (const auto& [nome, tamanho] : d.calculados) c->adicionaCampoCalculado(S(nome), TipoCampo::Texto, tamanho);
        ligaEventos(*c, d.padrao, d.calc);
        // The map owns the dataset from here on. Moving the pointer does not move the object, so
        // its address stays the same, which matters because layouts_ and consultasCalculo_ use
        // that address as their key.
        dedicados_.emplace(S(d.nome), std::move(c));
    }
    // Runs after the loop above because every dataset has to be in the map first. A refusal by
    // LigaTratador is only logged, so the remaining rows are still bound.
    for (const LigacaoDedicada& l : LigacoesDedicadas)
        for (const QString& campo : S(l.campos).split(u' '))
            if (!LigaTratador(*this, *dedicados_.at(S(l.conjunto)), campo, S(l.tratador)))
                RegistraLog(QStringLiteral("Tabelas"), QStringLiteral("tratador desconhecido: ") + S(l.tratador));
    // The account balance listing reads the scratch database.
    dedicados_.at(QStringLiteral("Saldo"))->setConexao(&FormProceda->Tmp);
    // Any kind other than "grupo" counts the AlimentosBase pictures. Without Variaveis the count
    // is 0, and Inserir then gives 0 to the first record of an empty table.
    contaFiguras = [](const QString& tipo) {
        if (!Variaveis) return 0;
        return int(tipo == u"grupo" ? Variaveis->GrupoBase().size() : Variaveis->AlimentosBase().size());
    };
    // The settings table carries the machine number at the end of its name, so a NumeroMaquina of
    // "03" reads configgrl03. It is read through the local connection, not through rede_.
    leRedesExtras = [] {
        return ValorSql(QStringLiteral("select redescartoestef from configgrl") + NumeroMaquina + QStringLiteral(" limit 1"),
                        &FormProceda->ZelvarLocal);
    };
}

TTabela::~TTabela() = default;

// The pointer is borrowed, as the datasets stay owned by this object. An unknown name gives
// nullptr, which callers such as Scroll test before use.
Consulta* TTabela::conjunto(const QString& nome) {
    if (nome == u"TabGen") return &TabGen;
    if (nome == u"AuxGen") return &AuxGen;
    const auto it = dedicados_.find(nome);
    return it == dedicados_.end() ? nullptr : it->second.get();
}

QStringList TTabela::nomesConjuntos() const {
    QStringList n;
    for (const auto& [nome, c] : dedicados_) n << nome;
    return n;
}

// For a generic dataset the answer follows whatever statement it holds at the moment. A dedicated
// one answers its own name with its capitals, so comparisons with lower-case table names are meant
// for the generic ones.
QString TTabela::tabelaDe(const Consulta& consulta) const {
    if (generico(consulta)) return TabelaDoSql(consulta.sql());
    return consulta.nome();
}

// The handlers capture this object, so a dataset hooked here must not fire them once the object is
// gone.
void TTabela::ligaEventos(Consulta& c, bool padrao, bool calc) {
    if (padrao) {
        c.eventos().novoRegistro = [this](Consulta& d) { Inserir(d); };
        c.eventos().depoisRolar = [this](Consulta& d) { Scroll(&d); };
        c.eventos().antesGravar = [this](Consulta& d) { AntesGravar(d); };
        c.eventos().antesApagar = [this](Consulta& d) { AntesExcluir(d); };
    }
    if (calc) {
        c.setCalculaCampos([this](Consulta& d) { CalcFieldGenerico(d); });
        // The look-ups of the calculated fields are shared by the rows of one
        // fetch only: a reopen reads the database again.
        c.eventos().antesAbrir = [this](Consulta& d) {
            // The cache is one for all datasets, so opening any hooked one empties it for the
            // others too. The query count, in contrast, is kept per dataset and starts again from
            // 0 at each open.
            cache_.clear();
            consultasCalculo_[&d] = 0;
        };
        // Cleared a second time so that a recalculation after the fetch, for instance while a
        // record is edited, does not get values read during it.
        c.eventos().depoisAbrir = [this](Consulta&) { cache_.clear(); };
    }
}

// The text is stored before the callback runs, so a listener that reads status already finds the
// new one. A panel number outside the array is ignored.
void TTabela::defineStatus(int painel, const QString& texto) {
    if (painel < 0 || painel >= int(status.size())) return;
    status[painel] = texto;
    if (aoMudarStatus) aoMudarStatus(painel, texto);
}

// The text is joined directly to the user's name, so callers start it with a blank. With termina
// the message also receives the grid and the call ends in AbortaSilenciosamente; without it the
// method just returns to the caller.
void TTabela::recusa(const QString& texto, bool termina, bool erro) {
    Mensagem(UsuarioLogado + texto, QStringLiteral("Atenção"), erro ? QStringLiteral("ERRO") : QStringLiteral("OK"), 0,
             0, 0, 0, termina ? grade : nullptr);
    if (termina) AbortaSilenciosamente();
}

// ---- field catalogue ----------------------------------------------------------------------

LayoutCampos& TTabela::layout(Consulta& consulta) {
    // A layout is created at the first request and kept by the dataset's address. If the dataset
    // is closed at that moment the layout stays without columns until MontaTabela or MontaConjunto
    // rebuilds it.
    auto it = layouts_.find(&consulta);
    if (it == layouts_.end()) {
        it = layouts_.emplace(&consulta, LayoutCampos{}).first;
        if (consulta.ativo()) it->second.reinicia(consulta);
    }
    return it->second;
}

QString TTabela::moeda() const { return FormProceda ? FormProceda->Moeda : QStringLiteral("R$"); }

QString TTabela::nomeNivelPreco(int nivel) const {
    // Runs in step with the array of configured names, levels 1 to 4, so both must keep the same
    // order. A configured name wins; if it is blank, level 2 with the currency "R$" becomes "R$
    // Promoção". Any other level gives an empty text.
    static const char* const sufixos[] = {" Venda", " Promoção", " Revenda", " Prom Revenda"};
    const QString nomes[] = {ConfigGlobal.NomePrecoVenda, ConfigGlobal.NomePrecoPromocao, ConfigGlobal.NomePrecoRevenda,
                             ConfigGlobal.NomePrecoPromocaoRevenda};
    if (nivel < 1 || nivel > 4) return {};
    const QString nome = nomes[nivel - 1].trimmed();
    return nome.isEmpty() ? moeda() + S(sufixos[nivel - 1]) : nome;
}

void TTabela::criaCampos(const EntradaCatalogo& entrada) {
    // Keeps MontaTabela from building the fixed field set a second time, however often it is
    // called on this object.
    camposCriados_ = true;
    // The detail first, as the catalogue lists it.
    for (auto [consulta, grade] : {std::pair{&AuxGen, &entrada.auxGen}, std::pair{&TabGen, &entrada.tabGen}}) {
        if (grade->criados.empty()) continue;
        // The dataset is closed while its fields change and opened again at the end with the same
        // statement. The calculated fields have to be declared by then, because CalcFieldGenerico
        // fills only those it finds while the rows are fetched.
        consulta->fecha();
        consulta->removeCamposCalculados();
        LayoutCampos lay;
        // Tells MontaTabela to keep this layout. Otherwise its reset would rebuild the columns
        // from the open dataset and drop the order and the settings given below.
        lay.persistente = true;
        for (const CampoCriado& c : grade->criados) {
            if (c.calculado) consulta->adicionaCampoCalculado(c.campo, c.tipo, c.tamanho);
            AjusteColuna a;
            a.campo = c.campo;
            a.rotulo = c.campo;
            // A calculated column starts as read-only whatever its catalogue row says, since its
            // value is worked out and not stored.
            a.leitura = c.leitura || c.calculado;
            a.largura = LayoutCampos::larguraPadrao(DefinicaoCampo{c.campo, c.tipo, c.tamanho});
            a.alinhamento = (c.tipo == TipoCampo::Inteiro || c.tipo == TipoCampo::Real) ? AlinhamentoCampo::Direita
                                                                                       : AlinhamentoCampo::Esquerda;
            lay.colunas.push_back(a);
        }
        layouts_[consulta] = lay;
        if (!consulta->sql().isEmpty()) AbreSql(*consulta, *rede_, consulta->sql());
    }
}

void TTabela::aplicaAjuste(Consulta& consulta, LayoutCampos& lay, int indice, const AjusteCatalogo& a) {
    using T = AjusteCatalogo::Tipo;
    // A reference into the column list: once lay.move has run it may stand for another column, so
    // the Posicao case must not touch it afterwards.
    AjusteColuna& c = lay.colunas[indice];
    switch (a.tipo) {
    case T::Rotulo: {
        // The marks are filled in when the setting is applied: with the currency "R$", "Custo
        // {moeda}" becomes "Custo R$". A later change of currency or price names shows only after
        // the table is set up again.
        QString r = a.texto;
        r.replace(QStringLiteral("{moeda}"), moeda());
        r.replace(QStringLiteral("{precovenda}"), nomeNivelPreco(1));
        r.replace(QStringLiteral("{precopromocao}"), nomeNivelPreco(2));
        r.replace(QStringLiteral("{precorevenda}"), nomeNivelPreco(3));
        c.rotulo = r;
        break;
    }
    case T::Posicao:
        lay.move(indice, a.numero);
        break;
    case T::Largura:
        c.largura = a.numero;
        break;
    case T::Oculto:
        c.visivel = false;
        break;
    case T::Visivel:
        c.visivel = true;
        break;
    case T::Leitura:
        c.leitura = true;
        break;
    case T::Editavel:
        c.leitura = false;
        break;
    case T::Centro:
        c.alinhamento = AlinhamentoCampo::Centro;
        break;
    case T::AlinhaComo:
        // Copies the alignment the other column has at this moment, so a setting that changes that
        // one must come earlier in the catalogue. An unknown column name leaves the alignment as
        // it was.
        if (const AjusteColuna* outra = lay.coluna(a.texto)) c.alinhamento = outra->alinhamento;
        break;
    case T::Mascara:
        c.mascara = a.texto;
        break;
    case T::Formato:
        c.formato = a.texto;
        break;
    case T::Tratador:
        // Unlike the other settings this one does not change the layout: it binds a handler to the
        // dataset's field.
        LigaTratador(*this, consulta, c.campo, a.texto);
        break;
    }
}

void TTabela::aplica(Consulta& consulta, const GradeCatalogo& grade) {
    LayoutCampos& lay = layout(consulta);
    for (const CampoCatalogo& campo : grade.campos) {
        for (const AjusteCatalogo& a : campo.ajustes) {
            // Looked up again for every setting: a position moves the field.
            const int i = campo.campo.isEmpty() ? campo.posicao : lay.indice(campo.campo);
            // An entry without a field name addresses a position counted from 0, so 3 means the
            // fourth column. The test covers both ways, a name that was not found and a position
            // past the end.
            if (i < 0 || i >= int(lay.colunas.size())) {
                // A column the table lacks must not stop the set-up halfway:
                // the rest of the catalogue still applies.
                RegistraLog(QStringLiteral("Catálogo de campos"),
                            QStringLiteral("campo %1 ausente em %2")
                                .arg(campo.campo.isEmpty() ? QString::number(campo.posicao) : campo.campo,
                                     TabelaDoSql(consulta.sql())));
                // Leaves only the settings of this field. Going on with its next setting would log
                // the same absent column once for each of them.
                break;
            }
            aplicaAjuste(consulta, lay, i, a);
        }
    }
}

void TTabela::MontaTabela(const QString& tabela) {
    // The generic datasets change table during their life, so an open one has its layout rebuilt
    // from its present fields. Settings of the table shown before would otherwise carry over.
    for (Consulta* c : {&TabGen, &AuxGen}) {
        LayoutCampos& lay = layout(*c);
        if (!lay.persistente && c->ativo()) lay.reinicia(*c);
    }
    const EntradaCatalogo* e = catalogo_.entrada(tabela);
    if (!e) {
        // A table without an entry of its own is recognised by a piece of text in TabGen's
        // statement. The first mark found decides, so the order of the list counts, and AuxGen
        // gets no settings on this path.
        for (const auto& [marca, grade] : catalogo_.sped)
            if (TabGen.sql().contains(marca)) {
                aplica(TabGen, grade);
                return;
            }
        return;
    }
    // Has to come before aplica, because criaCampos replaces the whole layout and would throw away
    // settings already made.
    if (e->criaCampos() && !camposCriados_) criaCampos(*e);
    aplica(TabGen, e->tabGen);
    if (!e->auxGen.campos.empty()) aplica(AuxGen, e->auxGen);
    if (tabela == u"kitprima") {
        // Runs after the catalogue settings so that it has the last word: the two columns show
        // only in the PRODUCAO module with the option on, and are hidden in every other case.
        const bool producao = NomeModulo == u"PRODUCAO" && ConfigModulo.producaoprodutoscomprimento;
        LayoutCampos& aux = layout(AuxGen);
        for (const char* nome : {"Altura", "Largura"})
            if (AjusteColuna* c = aux.coluna(S(nome))) c->visivel = producao;
    }
}

void TTabela::MontaConjunto(Consulta& conjunto) {
    // A closed dataset has no fields to build a layout from, so the call has to follow the
    // opening.
    if (generico(conjunto) || !conjunto.ativo()) return;
    // Asked by the table in the statement and not by the dataset's name, so TabBase gets the entry
    // of mesas. The settings used are those the catalogue keeps for a main grid.
    const EntradaCatalogo* e = catalogo_.entrada(TabelaDoSql(conjunto.sql()));
    // A fixed field set belongs to TabGen and AuxGen only.
    if (!e || e->criaCampos()) return;
    LayoutCampos& lay = layout(conjunto);
    if (!lay.persistente) lay.reinicia(conjunto);
    aplica(conjunto, e->tabGen);
}

// ---- pick lists -------------------------------------------------------------------------

QStringList TTabela::RedesCartaoExtras(const QString& texto) {
    // The text "a; b;;c;" gives four entries: "A", "B", an empty one and "C". Leading blanks of
    // each piece go, an empty piece in the middle stays, and only an empty last piece is dropped.
    const QString t = texto.toUpper().trimmed();
    if (t.isEmpty()) return {};
    QStringList redes;
    const QStringList pedacos = t.split(u';');
    for (int i = 0; i < pedacos.size(); ++i) {
        QString p = pedacos[i];
        while (!p.isEmpty() && p.front().isSpace()) p.remove(0, 1);
        // A closing ";" starts no further network.
        if (i == pedacos.size() - 1 && p.isEmpty()) break;
        redes << p;
    }
    return redes;
}

// MontaPickup stores the keys in lower case, so the name is lowered here as well. A column without
// a list gives an empty one.
QStringList TTabela::listaDe(const QString& campo) const { return listas_.value(campo.toLower()); }

void TTabela::MontaPickup(Consulta& grade, const QString& destinoUnidade) {
    // There is a single set of lists, that of the grid set up last. It is emptied before the rules
    // are looked for, so a grid without rules does not inherit the lists of the one before.
    listas_.clear();
    auto expande = [this](const ListaCatalogo& l) {
        QStringList opcoes;
        for (QString o : l.opcoes) {
            // With no configured name and the currency "R$", the option "2 - {nivel2}" becomes "2
            // - R$ Promoção", the same form that Inserir writes as the price type of a new Kit
            // row.
            for (int n = 1; n <= 4; ++n) o.replace(QStringLiteral("{nivel%1}").arg(n), nomeNivelPreco(n));
            opcoes << o;
        }
        // The extra networks are read from the settings at each call and placed after the fixed
        // options.
        if (l.redes && leRedesExtras) opcoes << RedesCartaoExtras(leRedesExtras());
        return opcoes;
    };
    LayoutCampos& lay = layout(grade);
    if (&grade == &TabGen) {
        const RegrasCatalogo* r = catalogo_.regrasDe(tabelaDe(grade));
        if (!r) return;
        for (const ListaCatalogo& l : r->listas) {
            // A list marked testada is skipped when the layout lacks its column; one without the
            // mark is stored in either case.
            if (l.testada && lay.indice(l.coluna) < 0) continue;
            // Only the argument is trimmed and raised to upper case, so the catalogue must hold
            // its destinations in upper case. A list with no destination suits every one.
            if (!l.destino.isEmpty() && l.destino != destinoUnidade.trimmed().toUpper()) continue;
            if (!l.quandoVisivel.isEmpty()) {
                const AjusteColuna* c = lay.coluna(l.quandoVisivel);
                if (!c || !c->visivel) continue;
            }
            listas_.insert(l.coluna.toLower(), expande(l));
        }
        return;
    }
    const RegrasCatalogo* r = catalogo_.regrasDoConjunto(grade.nome());
    if (!r) return;
    // For a dedicated dataset the lists go by position among the visible columns, counted from 0:
    // with a hidden column first, posicao 0 means the second column of the layout. Hiding or
    // moving a column therefore changes which one receives a list.
    const QStringList visiveis = lay.visiveis();
    for (const ListaCatalogo& l : r->listas)
        if (l.posicao >= 0 && l.posicao < visiveis.size()) listas_.insert(visiveis[l.posicao].toLower(), expande(l));
}

// ---- record life cycle ----------------------------------------------------------------------

bool TTabela::Incluir(Consulta& consulta) {
    // A permission callback that was not set counts as a refusal, so the window has to supply it
    // before records can be added this way.
    if (!podeIncluir || !podeIncluir()) return false;
    if (!consulta.ativo()) return false;
    consulta.anexa();
    // Success is read from the state after anexa and not assumed, so the caller learns whether the
    // new record is really open for insertion.
    return consulta.estado() == EstadoConsulta::Insercao;
}

QString TTabela::maiorMaisUm(const QString& tabela, const QString& coluna) {
    return QString::number(UltimoValorCampo(tabela, QString(), coluna, QString(), rede_) + 1);
}

void TTabela::Inserir(Consulta& consulta) {
    // A new record has no earlier key. One left from a record edited before would be taken for
    // this one's, which is also why LimparVar drops the key kept for TabGen's table.
    ChaveAnteriorDedicada.clear();
    const RegrasCatalogo* regras = nullptr;
    QString tabela;
    if (&consulta == &TabGen) {
        tabela = tabelaDe(consulta);
        LimparVar(tabela);
        regras = catalogo_.regrasDe(tabela);
    } else if (!generico(consulta)) {
        tabela = consulta.nome().toLower();
        regras = catalogo_.regrasDoConjunto(consulta.nome());
        if (!regras) defineStatus(3, QString());
    }
    if (regras) {
        using T = PadraoCatalogo::Tipo;
        for (const PadraoCatalogo& p : regras->padroes) {
            // The catalogue may give a default to a field this table does not have; such a row is
            // passed over and the others still apply.
            const Campo campo = consulta.campoSeExiste(p.campo);
            if (!campo.valido()) continue;
            switch (p.tipo) {
            case T::Texto: campo.define(p.valor); break;
            case T::Limpa: campo.defineNulo(); break;
            // The program's own date goes first, and the clock is used only while that date is not
            // valid. The date with time below follows the same rule.
            case T::Hoje: campo.defineData(DataHoje.isValid() ? DataHoje : AgoraDatas().date()); break;
            case T::Agora: campo.defineDataHora(DataHoraHoje.isValid() ? DataHoraHoje : AgoraDatas()); break;
            case T::Apelido: campo.define(UsuarioLogado); break;
            case T::IdUsuario: campo.define(IdUsuarioLogado); break;
            // The rule's value, when given, names the column whose last number is continued, in
            // place of the field being filled. A last value of 41 gives 42.
            case T::Proximo: campo.define(maiorMaisUm(tabela, p.valor.isEmpty() ? p.campo : p.valor)); break;
            case T::Figuras: {
                // The first record of an empty table takes the number of built-in pictures as it
                // stands: with 120 of them it gets 120. From then on the numbering continues from
                // the table's last value.
                if (TabelaVazia(tabela, QStringLiteral("recno"), QString(), rede_)) {
                    const int n = contaFiguras ? contaFiguras(p.valor) : 0;
                    campo.defineInteiro(n);
                } else {
                    campo.define(maiorMaisUm(tabela, p.campo));
                }
                break;
            }
            case T::Ultimo:
                // Only the mark "empresakitprima" is known here. With any other mark, or while no
                // company has been remembered, the field stays as it is.
                if (p.valor == u"empresakitprima" && !UltimaEmpresaKitPrima.isEmpty()) campo.define(UltimaEmpresaKitPrima);
                break;
            }
        }
    }
    // Placed after the catalogue defaults, so the values carried over from the last record replace
    // them.
    if (consulta.nome() == u"Rateio") {
        consulta.define(u"secundario", UltimoRateioConta);
        consulta.define(u"empresarateio", UltimoRateioEmpresa);
        // The sum takes in every row of the account, whatever its company. Shares adding up to 70
        // propose 30 for the new row; at 100 or more nothing is left, so account and company are
        // emptied and a new split starts at 100.
        const double resto = 100 - SomaCampo(QStringLiteral("rateio"), QStringLiteral("percentual"),
                                             QStringLiteral(" where secundario=") + Aspas(UltimoRateioConta),
                                             QString(), rede_);
        if (resto > 0) {
            consulta.campo(u"percentual").defineReal(resto);
        } else {
            consulta.campo(u"empresarateio").defineNulo();
            consulta.campo(u"secundario").defineNulo();
            consulta.campo(u"percentual").defineReal(100);
        }
    } else if (consulta.nome() == u"Kit") {
        consulta.define(u"kitcodigo", UltimoKitCodigo);
        consulta.define(u"descricao", UltimoKitDescricao);
        consulta.define(u"empresa", UltimoKitEmpresa);
        if (consulta.temCampo(u"tipopreco")) consulta.define(u"tipopreco", QStringLiteral("2 - ") + nomeNivelPreco(2));
    } else if (consulta.nome() == u"SindicatoDstPrg") {
        // The new row belongs to the current SindicatoDsst record and takes its recno, the link
        // that Scroll filters by. If that dataset is closed or empty, dsst is not filled here.
        Consulta* dsst = conjunto(QStringLiteral("SindicatoDsst"));
        if (dsst && dsst->ativo() && !dsst->vazio()) consulta.define(u"dsst", dsst->campo(u"recno").comoTexto());
    }
    Scroll(nullptr);
}

void TTabela::AntesEditar(Consulta& consulta) {
    // As in Incluir, a missing callback counts as a refusal. The pending change is cancelled
    // before recusa, since with termina that call ends in AbortaSilenciosamente.
    if (!podeEditar || !podeEditar()) {
        if (cancelaAlteracao) cancelaAlteracao();
        recusa(QStringLiteral(" você não tem direito a alterar este arquivo, operação abortada !!!"), true);
    }
    // The rows of this table are grouped by product and company, both in the detail opened by
    // Scroll and in the cost total, so no edit is allowed while the company is blank.
    if (&consulta == &TabGen && tabelaDe(consulta) == u"kitprocesso" && consulta.temCampo(u"empresa") &&
        consulta.campo(u"empresa").comoTexto().trimmed().isEmpty())
        recusa(QStringLiteral(" defina primeiro a empresa !!!"), true);
}

void TTabela::Alterar(Consulta& consulta) {
    defineStatus(3, QString());
    defineStatus(0, QStringLiteral("Alteração"));
    // Keeps the key as it stands before the user types, so this has to run before the field
    // changes. The dedicated datasets share one variable, whereas TabGen's keys are kept by table
    // name.
    if (consulta.nome() == u"Convenio" && consulta.temCampo(u"planosaude")) {
        ChaveAnteriorDedicada = consulta.campo(u"planosaude").comoTexto();
    } else if (consulta.nome() == u"ccustop" && consulta.temCampo(u"descricao")) {
        ChaveAnteriorDedicada = consulta.campo(u"descricao").comoTexto();
    } else if (&consulta == &TabGen) {
        const QString tabela = tabelaDe(consulta);
        const RegrasCatalogo* r = catalogo_.regrasDe(tabela);
        if (r && !r->chave.isEmpty() && consulta.temCampo(r->chave))
            chaveAnterior_.insert(tabela, consulta.campo(r->chave).comoTexto());
    }
}

void TTabela::Cancel(Consulta*) {
    defineStatus(0, QString());
    defineStatus(3, QString());
    ChaveAnteriorDedicada.clear();
    Scroll(nullptr);
}

void TTabela::LimparVar(const QString& tabela) { chaveAnterior_.remove(tabela); }

void TTabela::abreDetalhe(const QString& sql) { AbreSql(AuxGen, *rede_, sql); }

void TTabela::Scroll(Consulta* consulta) {
    defineStatus(0, QString());
    defineStatus(3, QString());
    // Inserir and Cancel pass nullptr to have just the two status panels cleared, with no
    // dependent rows opened.
    if (!consulta || !consulta->ativo() || consulta->vazio()) return;
    // A field that the statement does not bring reads as an empty text, so the queries below
    // compare with an empty value.
    auto texto = [consulta](const char* campo) {
        const Campo c = consulta->campoSeExiste(S(campo));
        return c.valido() ? c.comoTexto() : QString();
    };
    if (consulta == &TabGen) {
        const QString tabela = tabelaDe(*consulta);
        if (tabela == u"pesquisaper") {
            abreDetalhe(QStringLiteral("select * from pesquisaperdet where id_pergunta=") + Aspas(texto("recno")) +
                        QStringLiteral(" order by recno"));
        } else if (tabela == u"estoquepreco") {
            // The description comes from the calculated field of the detail.
            abreDetalhe(QStringLiteral("select * from estoquepreco where tabelacodigo=") + Aspas(texto("tabelacodigo")) +
                        QStringLiteral(" and codigo<>") + Aspas(QString()));
        } else if (tabela == u"grupo") {
            // This handler runs at every move between rows, so the picture is set only while its
            // page is showing.
            if (paginaFiguraAtiva && paginaFiguraAtiva() && colocaImagem) colocaImagem(TextoParaInteiro(texto("imfast")));
        } else if (tabela == u"kitprima" || tabela == u"kitprocesso") {
            // Master and detail read the same table: TabGen stands on one row of a product and
            // company, and AuxGen lists the rows of that pair.
            QString sql = QStringLiteral("select * from ") + tabela + QStringLiteral(" where  codigoproduto=") +
                          Aspas(texto("codigoproduto")) + QStringLiteral(" and  empresa=") + Aspas(texto("empresa"));
            if (tabela == u"kitprocesso") sql += QStringLiteral(" and qtde is not null");
            abreDetalhe(sql);
        }
        return;
    }
    if (consulta->nome() == u"SindicatoDsst") {
        if (Consulta* prg = conjunto(QStringLiteral("SindicatoDstPrg")))
            AbreSql(*prg, *rede_, QStringLiteral("select * from sindicatodsstprg where dsst=") + Aspas(texto("recno")));
    } else if (consulta->nome() == u"Kit") {
        // Follows the same rule as the grupo table above: no picture is set unless its page is
        // active.
        if (paginaFiguraAtiva && paginaFiguraAtiva() && colocaImagem) colocaImagem(TextoParaInteiro(texto("imfast")));
    } else if (consulta->nome() == u"ccustop") {
        Consulta* prisec = conjunto(QStringLiteral("AuxPrisec"));
        const QString centro = Aspas(texto("descricao"));
        // OrdemPlanoContas enters the statement as a name, without quotes, so it has to pass
        // Identificador; an empty or unsuitable one falls back to secundario. For the accounting
        // code the left join keeps accounts that have no row in ccustos.
        QString sql;
        // The accounting code is a calculated column: sorted through the
        // account's own row, still within the current centre only.
        if (OrdemPlanoContas == u"codigocontabil")
            sql = QStringLiteral("select prisec.* from prisec left join ccustos on ccustos.descricao=prisec.secundario"
                                 " where prisec.principal=") + centro + QStringLiteral(" order by ccustos.codigo");
        else
            sql = QStringLiteral("select * from prisec where principal=") + centro + QStringLiteral(" order by ") +
                  (Identificador(OrdemPlanoContas) ? OrdemPlanoContas : QStringLiteral("secundario"));
        if (prisec) AbreSql(*prisec, *rede_, sql);
    }
}

// ---- calculated fields -------------------------------------------------------------------------

QString TTabela::busca(const QString& tabela, const QString& chaves, const QString& valores, const QString& colunas,
                       QStringList* valoresLidos) {
    // The key joins table, key columns, values and wanted columns, so the same row asked for with
    // other columns is a separate entry and a separate query.
    const QString chave = tabela + u'|' + chaves + u'|' + valores + u'|' + colunas;
    auto it = cache_.constFind(chave);
    if (it == cache_.constEnd()) {
        // Columns and values are paired by position: "codigo;empresa" with "A1;01" asks for codigo
        // A1 and empresa 01. A value missing at the end is compared as an empty text.
        const QStringList ks = chaves.split(u';');
        const QStringList vs = valores.split(u';');
        QString sql = QStringLiteral("select ") + colunas + QStringLiteral(" from ") + tabela + QStringLiteral(" where ");
        for (int i = 0; i < ks.size(); ++i) {
            if (i) sql += QStringLiteral(" and ");
            sql += ks[i] + u'=' + Aspas(vs.value(i));
        }
        sql += QStringLiteral(" limit 1");
        Consulta q(rede_);
        q.setSql(sql);
        // Charged to the dataset whose fields are being calculated. Only real queries count, not
        // answers taken from the cache.
        ++consultasCalculo_[emCalculo_];
        QStringList lidos;
        if (q.abre() && !q.vazio())
            for (int i = 0; i < q.quantidadeCampos(); ++i) lidos << q.campo(i).comoTextoSql();
        // A row not found, or a query that failed, is kept as an empty list, so the same question
        // is not sent again while the cache lasts. Callers recognise it by isEmpty.
        it = cache_.insert(chave, lidos);
    }
    if (valoresLidos) *valoresLidos = *it;
    // Gives the first column, or an empty text when there is no row; the other columns are reached
    // only through valoresLidos.
    return it->value(0);
}

int TTabela::consultasCalculo(const Consulta& consulta) const {
    const auto it = consultasCalculo_.find(&consulta);
    return it == consultasCalculo_.end() ? 0 : it->second;
}

void TTabela::CalcFieldGenerico(Consulta& c) {
    // Set before any look-up, because busca adds its queries to the count of the dataset noted
    // here.
    emCalculo_ = &c;
    auto txt = [&c](const char* nome) {
        const Campo f = c.campoSeExiste(S(nome));
        return f.valido() ? f.comoTexto().trimmed() : QString();
    };
    auto num = [&c](const char* nome) {
        const Campo f = c.campoSeExiste(S(nome));
        return f.valido() ? f.comoReal() : 0.0;
    };
    // Writes only to calculated fields: a stored column of the same name is left alone, so filling
    // a row for display cannot alter its data. An empty value becomes null.
    auto poe = [&c](const char* nome, const QString& valor) {
        const Campo f = c.campoSeExiste(S(nome));
        if (!f.valido() || !f.calculado()) return;
        if (valor.isEmpty()) f.defineNulo();
        else f.define(valor);
    };
    auto poeReal = [&c](const char* nome, double valor) {
        const Campo f = c.campoSeExiste(S(nome));
        if (f.valido() && f.calculado()) f.defineReal(valor);
    };
    auto porId = [&](const char* tabela, const char* coluna, const char* chave, const QString& id) {
        // An id below 1 means no link and gives an empty name without a query.
        if (TextoParaInteiro(id) < 1) return QString();
        return busca(S(tabela), S(chave), id, S(coluna));
    };
    bool temCalculados = false;
    for (int i = 0; i < c.quantidadeCampos(); ++i)
        if (c.campo(i).calculado()) {
            // Emptied first, because many paths below return early or skip a field; what they do
            // not fill then shows blank and not an old value.
            c.campo(i).defineNulo();
            temCalculados = true;
        }
    // Before the catalogue has declared them there is nothing to fill.
    if (!temCalculados) return;

    const QString tabela = tabelaDe(c);
    if (&c == &TabGen) {
        if (tabela == u"kitprima") {
            const QString codigo = txt("codigoproduto"), empresa = txt("empresa");
            if (codigo.isEmpty()) return;
            // The kit's rows share the cache of busca under a key of their own, beginning with
            // "linhas|". TabGen can hold several rows of the same product and company, and they
            // then need one query between them.
            const QString chaveLinhas = QStringLiteral("linhas|") + codigo + u'|' + empresa;
            if (!cache_.contains(chaveLinhas)) {
                Consulta linhas(rede_);
                linhas.setSql(QStringLiteral("select empresa,empresabaixa,codigo,qtde,precocusto from kitprima where "
                                             " codigoproduto=") + Aspas(codigo) + QStringLiteral(" and  empresa=") +
                              Aspas(empresa));
                // Counted by hand because this query does not go through busca.
                ++consultasCalculo_[emCalculo_];
                QStringList lidas;
                if (linhas.abre())
                    for (linhas.primeiro(); !linhas.eof(); linhas.proximo())
                        for (int k = 0; k < 5; ++k) lidas << linhas.campo(k).comoTextoSql();
                cache_.insert(chaveLinhas, lidas);
            }
            const QStringList lidas = cache_.value(chaveLinhas);
            double soma = 0;
            // The list is flat, five texts to a row in the order of the select: company, stock
            // company, code, quantity and own cost. A change to that select must be matched in the
            // step and in the offsets used here.
            for (int k = 0; k + 4 < lidas.size(); k += 5) {
                const double qtde = Num(lidas[k + 3]), proprio = Num(lidas[k + 4]);
                // A component's own cost, when above zero, goes before the stock's. Two units at
                // an own cost of 5 and three without one, at a stock cost of 2, make 2*5 + 3*2 =
                // 16.
                if (proprio > 0) {
                    soma += qtde * proprio;
                    continue;
                }
                if (lidas[k + 2].trimmed().isEmpty()) continue;
                // The stock row is that of the company the component is taken from, or the kit's
                // own company when that one is blank.
                const QString estoqueEmpresa = lidas[k + 1].trimmed().isEmpty() ? lidas[k] : lidas[k + 1];
                QStringList produto;
                busca(QStringLiteral("estoque"), QStringLiteral("codigo;empresa"), lidas[k + 2] + u';' + estoqueEmpresa,
                      QStringLiteral("precocusto"), &produto);
                // A component that has no stock row adds nothing to the cost.
                if (!produto.isEmpty()) soma += qtde * Num(produto[0]);
            }
            // Rounded once, after the whole sum, so the rounding of single components does not add
            // up. It is written before the product's own look-up and so stays even when that one
            // fails.
            poeReal("custo", Arredonda2(soma));
            QStringList p;
            busca(QStringLiteral("estoque"), QStringLiteral("codigo;empresa"), codigo + u';' + empresa,
                  QStringLiteral("precopromocao,precorevenda,precovenda,descricao"), &p);
            if (p.isEmpty()) {
                poe("descricaovirtual", QStringLiteral("dados incorretos"));
                return;
            }
            poe("descricaovirtual", p[3]);
            // A price of zero or less is not written, so its cell stays blank. The indexes follow
            // the select above: 0 promotion, 1 resale, 2 sale, 3 description.
            if (Num(p[2]) > 0) poeReal("precovenda", Num(p[2]));
            if (Num(p[0]) > 0) poeReal("precopromocao", Num(p[0]));
            if (Num(p[1]) > 0) poeReal("precorevenda", Num(p[1]));
        } else if (tabela == u"kitprocesso") {
            const QString codigo = txt("codigoproduto"), empresa = txt("empresa");
            if (codigo.isEmpty()) return;
            QStringList p;
            busca(QStringLiteral("estoque"), QStringLiteral("codigo;empresa"), codigo + u';' + empresa,
                  QStringLiteral("descricao"), &p);
            poe("descricaovirtual", p.isEmpty() ? QStringLiteral("dados incorretos") : p[0]);
            // busca accepts an expression in place of a column. A sum over no rows comes back as
            // null, which Num turns into 0.
            poeReal("custototal", Num(busca(QStringLiteral("kitprocesso"), QStringLiteral("codigoproduto;empresa"),
                                            codigo + u';' + empresa, QStringLiteral("sum(custo*qtde)"))));
        } else if (tabela == u"codorigfornec") {
            if (!txt("codigo").isEmpty())
                poe("descricaoproduto", busca(QStringLiteral("estoque"), QStringLiteral("codigo;empresa"),
                                              txt("codigo") + u';' + txt("empresa"), QStringLiteral("descricao")));
        } else if (tabela == u"ocorreuhst") {
            poe("nomecliente", porId("cliente", "fantasia", "id_cliente", txt("id_cliente")));
            // The salesperson is found by id_vendedor here, but by recno for setor and
            // Departamento; the two kinds of id cannot be exchanged.
            poe("apelidovendedor", porId("vendedor", "apelido", "id_vendedor", txt("id_vendedor")));
            poe("nomeocorrencia", porId("taboco", "Ocorrencia", "recno", txt("id_ocorrencia")));
        } else if (tabela == u"perfilbancostr") {
            poe("nomearquivo", porId("perfilbanconome", "descricao", "recno", txt("id_arquivo")));
        } else if (tabela == u"setor") {
            poe("nomeresponsavel", porId("vendedor", "apelido", "recno", txt("id_responsavel")));
            poe("nomesubstituto", porId("vendedor", "apelido", "recno", txt("id_substituto")));
            poe("nomedepartamento", porId("departamento", "descricao", "recno", txt("id_departamento")));
        }
        return;
    }
    if (&c == &AuxGen) {
        if (tabela == u"kitprima") {
            if (txt("codigo").isEmpty()) return;
            // The same choice of company as in the cost sum of the main grid, so that both read
            // the same stock row.
            const QString estoqueEmpresa = txt("empresabaixa").isEmpty() ? txt("empresa") : txt("empresabaixa");
            QStringList p;
            busca(QStringLiteral("estoque"), QStringLiteral("codigo;empresa"), txt("codigo") + u';' + estoqueEmpresa,
                  QStringLiteral("precocusto,precocompra,precovenda,descricao"), &p);
            if (p.isEmpty()) return;
            poe("descricaorelacionada", p[3]);
            // The first price above zero wins, in the order cost, purchase, sale: 0, 8 and 12 give
            // 8. If none is positive the cost is 0.
            const double custoEstoque = Num(p[0]) > 0 ? Num(p[0]) : Num(p[1]) > 0 ? Num(p[1]) : Num(p[2]) > 0 ? Num(p[2]) : 0;
            poeReal("custoestoque", custoEstoque);
            const double qtde = num("qtde"), proprio = num("precocusto");
            // The row's own cost goes before the stock's: 3 units with an own cost of 5 total 15;
            // with no own cost and a stock cost of 8 they total 24.
            poeReal("totalcusto", proprio > 0 ? qtde * proprio : custoEstoque > 0 ? qtde * custoEstoque : 0);
        } else if (tabela == u"kitprocesso") {
            if (!txt("id_operador").isEmpty())
                poe("operador", busca(QStringLiteral("operador"), QStringLiteral("id_operador"), txt("id_operador"),
                                      QStringLiteral("operador")));
            if (!txt("id_maquina").isEmpty())
                poe("maquina", busca(QStringLiteral("maquina"), QStringLiteral("id_maquina"), txt("id_maquina"),
                                     QStringLiteral("maquina")));
            if (!txt("id_prodativ").isEmpty())
                poe("atividade", busca(QStringLiteral("prodativ"), QStringLiteral("id_prodativ"), txt("id_prodativ"),
                                       QStringLiteral("atividade")));
        } else if (tabela == u"estoquepreco") {
            if (txt("codigo").isEmpty()) return;
            QStringList p;
            busca(QStringLiteral("estoque"), QStringLiteral("codigo;empresa"), txt("codigo") + u';' + txt("empresa"),
                  QStringLiteral("descricao,precocusto"), &p);
            poe("descricaoestoque", p.value(0));
            // Without a stock row the cost shows as 0, while the description stays null.
            poeReal("precocusto", p.isEmpty() ? 0 : Arredonda2(Num(p[1])));
        }
        return;
    }
    const QString nome = c.nome();
    if (nome == u"Kit") {
        if (!txt("codigoproduto").isEmpty())
            poe("descricaoproduto", busca(QStringLiteral("estoque"), QStringLiteral("codigo;empresa"),
                                          txt("codigoproduto") + u';' + txt("empresa"), QStringLiteral("descricao")));
    } else if (nome == u"AuxPrisec") {
        // The account is found by its description, the same link that Scroll uses to sort the rows
        // by accounting code.
        if (!txt("secundario").isEmpty())
            poe("codigocontabil", busca(QStringLiteral("ccustos"), QStringLiteral("descricao"), txt("secundario"),
                                        QStringLiteral("codigo")));
    } else if (nome == u"PetMedicamento") {
        if (txt("id_estoque").isEmpty()) {
            // Both columns are declared as text, which lets the balance show dashes when the
            // medicine has no product.
            poe("estoquedescricao", QStringLiteral("sem vínculo com estoque"));
            poe("estoquesaldo", QStringLiteral("---"));
        } else {
            QStringList p;
            busca(QStringLiteral("estoque"), QStringLiteral("recno"), txt("id_estoque"), QStringLiteral("descricao,saldo"), &p);
            poe("estoquedescricao", p.value(0));
            poe("estoquesaldo", p.value(1));
        }
    } else if (nome == u"PetVacina") {
        // The vaccine shows which product it is sold as, company first; the
        // stored column of the same name is not what the grid shows.
        if (txt("id_estoque").isEmpty()) {
            poe("codigo", QStringLiteral("sem vinc est"));
        } else {
            QStringList p;
            busca(QStringLiteral("estoque"), QStringLiteral("recno"), txt("id_estoque"), QStringLiteral("empresa,codigo"), &p);
            // Two different marks: "sem vinc est" for a vaccine without a link, and "vinc est err"
            // for a link whose stock row was not found. A found row with company 01 and code A1
            // shows "01 A1".
            poe("codigo", p.isEmpty() ? QStringLiteral("vinc est err") : p.value(0) + u' ' + p.value(1));
        }
    } else if (nome == u"PetDoseVacina") {
        // The dose shows the names behind its ids; an empty id shows nothing.
        poe("laboratorio", porId("petlaboratorio", "descricao", "recno", txt("id_laboratorio")));
        QStringList vacina;
        // Type and description come from one query. porId returns a single column, so its test for
        // an id above zero is repeated here.
        if (TextoParaInteiro(txt("id_vacina")) > 0)
            busca(QStringLiteral("petvacina"), QStringLiteral("recno"), txt("id_vacina"), QStringLiteral("tipo,descricao"), &vacina);
        poe("Tipo", vacina.value(0));
        poe("vacina", vacina.value(1));
        poe("nomeproprietario", porId("cliente", "fantasia", "id_cliente", txt("id_cliente")));
        poe("nomeanimal", porId("petanimal", "nome", "recno", txt("id_animal")));
    } else if (nome == u"Departamento") {
        poe("responsavel", porId("vendedor", "apelido", "recno", txt("id_responsavel")));
        poe("substituto", porId("vendedor", "apelido", "recno", txt("id_substituto")));
    } else if (nome == u"GradeMovimento") {
        QStringList g;
        // Two steps: the grade row gives two ids, and each is then looked up in its own
        // description table. If that row is not found, both descriptions stay null.
        busca(QStringLiteral("grade"), QStringLiteral("recno"), txt("id_grade"), QStringLiteral("id_gradedesc1,id_gradedesc2"), &g);
        if (g.isEmpty()) return;
        poe("Descricao1", busca(QStringLiteral("gradedesc1"), QStringLiteral("recno"), g[0], QStringLiteral("gradedesc1")));
        poe("Descricao2", busca(QStringLiteral("gradedesc2"), QStringLiteral("recno"), g[1], QStringLiteral("gradedesc2")));
    } else {
        const QString objeto = ChaveOrganizador(c);
        // The column only has to be filled or empty: a recno of 345 leaves "3", enough for
        // CorCelulaTabela to ask for the organizer picture. Datasets outside Ligacoes get an empty
        // key and are not looked up.
        if (!objeto.isEmpty())
            poe("imagemparlex", busca(QStringLiteral("atendcli"), QStringLiteral("objeto"), objeto,
                                      QStringLiteral("recno")).left(1));
    }
}

// The text is compared for equality with the objeto column of atendcli, so a change of format
// would cut off the activities already stored. A communication with recno 7 gives "Com=7[7]"; a
// document with numero 12 and recno 7 gives "Sdc=12[7]". Other datasets give an empty text.
QString ChaveOrganizador(const Consulta& registro) {
    for (const LigacaoSindicato& l : Ligacoes) {
        if (registro.nome() != S(l.conjunto)) continue;
        auto txt = [&registro](const char* campo) {
            const Campo c = registro.campoSeExiste(QString::fromLatin1(campo));
            return c.valido() ? c.comoTexto().trimmed() : QString();
        };
        return S(l.prefixo) + txt(l.numero) + u'[' + txt("recno") + u']';
    }
    return QString();
}
