#include "schema/EsquemaEnderecos.h"

#include "core/Datas.h"
#include "core/Globais.h"
#include "core/Proceda.h"
#include "core/Sql.h"
#include "platform/db/Citacao.h"
#include "platform/db/Conexao.h"
#include "schema/Declaracao.h"
#include "schema/Esquemas.h"
#include "schema/ExecutoresEsquema.h"
#include "schema/ListasNomes.h"
#include "schema/MotorTabelas.h"
#include "schema/TextoEnderecos.h"

#include <QFile>
#include <QHash>
#include <QSet>

#include <optional>

// The shipped tables live in a static library: nothing would pull their
// resource object into the program unless it is initialised by name.
static void IniciaRecursoTabelas() { Q_INIT_RESOURCE(Tabelas); }

namespace {

struct Estado {
    const char* codigo;
    const char* descricao;
    const char* venda;
    const char* compra;
};

const Estado Estados[] = {
    {"AM", "AMAZONAS", "18", "0"}, {"PA", "PARÁ", "17", "0"}, {"AC", "ACRE", "17", "0"}, {"RO", "RONDÔNIA", "17.5", "0"},
    {"RR", "RORAIMA", "17", "0"}, {"AP", "AMAPÁ", "18", "0"}, {"MA", "MARANHÃO", "18", "0"}, {"PI", "PIAUÍ", "17", "0"},
    {"CE", "CEARÁ", "17", "0"}, {"RN", "RIO GRANDE DO NORTE", "18", "0"}, {"PB", "PARAÍBA", "18", "0"},
    {"PE", "PERNAMBUCO", "18", "0"}, {"AL", "ALAGOAS", "17", "0"}, {"FN", "FERNANDO DE NORONHA", "18", "0"},
    {"SE", "SERGIPE", "18", "0"}, {"BA", "BAHIA", "18", "0"}, {"TO", "TOCANTINS", "18", "0"}, {"RJ", "RIO DE JANEIRO", "18", "0"},
    {"SP", "SÃO PAULO", "18", "7"}, {"MG", "MINAS GERAIS", "18", "0"}, {"ES", "ESPÍRITO SANTO", "17", "0"},
    {"PR", "PARANÁ", "18", "0"}, {"SC", "SANTA CATARINA", "17", "0"}, {"RS", "RIO GRANDE DO SUL", "18", "0"},
    {"DF", "DISTRITO FEDERAL", "18", "0"}, {"GO", "GOIÁS", "17", "7"}, {"MT", "MATO GROSSO", "17", "0"},
    {"MS", "MATO GROSSO DO SUL", "17", "0"}, {"EX", "EXTERIOR", "4", "0"}};

QString Texto(const char* s) { return QString::fromUtf8(s); }

QStringList Insercoes(const char* tabela, const char* coluna, std::initializer_list<const char*> valores) {
    QStringList s;
    for (const char* v : valores)
        s << QStringLiteral("insert into %1 (%2) VALUES (%3)").arg(QLatin1String(tabela), QLatin1String(coluna), CitaTextoSql(Texto(v)));
    return s;
}

QStringList Pares(const char* tabela, const char* colunas, std::initializer_list<std::pair<const char*, const char*>> valores) {
    QStringList s;
    for (const auto& [a, b] : valores)
        s << QStringLiteral("insert into %1 (%2) VALUES (%3,%4)")
                 .arg(QLatin1String(tabela), QLatin1String(colunas), CitaTextoSql(Texto(a)), CitaTextoSql(Texto(b)));
    return s;
}

// The states that sell to final consumers of another state at 7%; the rest at 12%.
bool TaxasInterestaduais() {
    bool ok = true;
    QStringList lista;
    for (const char* uf : {"MG", "PR", "RS", "RJ", "SC", "SP"}) lista << CitaTextoSql(QLatin1String(uf));
    const QString em = lista.join(QLatin1Char(','));
    ok &= ExecutaRedeSemJournal(QStringLiteral("update estado set picmsinter=%1,pfcpufdest=2 where codigo not in (%2)")
                                    .arg(CitaTextoSql(QStringLiteral("12")), em));
    ok &= ExecutaRedeSemJournal(QStringLiteral("update estado set picmsinter=%1,pfcpufdest=2 where codigo in (%2)")
                                    .arg(CitaTextoSql(QStringLiteral("7")), em));
    return ok;
}

// The engine never changes a double's width: the rates that need seven
// decimals are widened here, on the shared connection (the local one reaches
// a workstation's own database).
bool SeteCasas(const char* coluna) {
    return MudaTipoSeDifere(QStringLiteral("rede"), QStringLiteral("estado"), QLatin1String(coluna),
                            QStringLiteral("DOUBLE(16,7)"));
}

bool CriaEstado() {
    bool ok = true;
    if (!FormProceda) return ok;
    Conexao& c = ConexaoZelvarRede();
    // the rates are set when the column arrives; later edits by hand stay
    const bool tinhaParticipacao = ExisteColuna(c, QStringLiteral("estado"), QStringLiteral("picmsinterpart"));
    if (!ExecutaDeclaracao(DeclaracaoDaLista(DeclaracoesEnderecos(), "estado"))) return false;
    ok &= SeteCasas("mva");
    ok &= SeteCasas("IcmsSubstituicao");
    bool semeou = false;
    if (TabelaSemLinhas(c, QStringLiteral("estado"))) {
        for (const auto& e : Estados)
            ok &= ExecutaRedeSemJournal(
                QStringLiteral("insert into estado (codigo,descricao,IcmsVenda,IcmsCompra)VALUES (%1,%2,%3,%4)")
                    .arg(CitaTextoSql(Texto(e.codigo)), CitaTextoSql(Texto(e.descricao)), CitaTextoSql(Texto(e.venda)),
                         CitaTextoSql(Texto(e.compra))));
        semeou = true;
    }
    if (semeou || !tinhaParticipacao) ok &= TaxasInterestaduais();
    return ok;
}

// A shipped table (src/schema/tabelas): code and name of each line.
struct LinhaEmbarcada {
    qint64 codigo = 0;
    QString nome;
};

QList<LinhaEmbarcada> LeTabelaEmbarcada(const char* arquivo) {
    IniciaRecursoTabelas();
    QList<LinhaEmbarcada> linhas;
    QFile f(QStringLiteral(":/tabelas/") + QLatin1String(arquivo));
    if (f.open(QIODevice::ReadOnly))
        for (const QString& l : QString::fromUtf8(f.readAll()).split(u'\n', Qt::SkipEmptyParts)) {
            const qsizetype tab = l.indexOf(u'\t');
            if (tab > 0) linhas.append({l.left(tab).toLongLong(), l.mid(tab + 1).trimmed()});
        }
    return linhas;
}

const QList<LinhaEmbarcada>& Municipios() {
    static const QList<LinhaEmbarcada> l = LeTabelaEmbarcada("municipios.tsv");
    return l;
}

const QList<LinhaEmbarcada>& Paises() {
    static const QList<LinhaEmbarcada> l = LeTabelaEmbarcada("paises.tsv");
    return l;
}

// The codes a table holds, as numbers ("01058" and "1058" are one code).
std::optional<QSet<qint64>> CodigosGuardados(const QString& sql) {
    bool leu = false;
    const auto linhas = LinhasSql(ConexaoZelvarRede(), sql, &leu);
    if (!leu) return std::nullopt;
    QSet<qint64> codigos;
    for (const auto& l : linhas)
        if (const qint64 c = l.value(0).trimmed().toLongLong(); c > 0) codigos.insert(c);
    return codigos;
}

// The IBGE municipalities whose code the table lacks go in, in one statement
// (a new database, a table filled so far only with the customers' cities);
// the rows a shop typed stay as they are.  The column is as wide as a
// customer's city, so a longer name is kept as a customer's would be.
bool CarregaMunicipios() {
    const auto guardados = CodigosGuardados(QStringLiteral("select cidadecodigo from cidade where cidadecodigo<>''"));
    if (!guardados) return false;
    QStringList valores;
    for (const LinhaEmbarcada& m : Municipios())
        if (!guardados->contains(m.codigo))
            valores << u'(' + CitaTextoSql(m.nome.left(30)) + u',' + CitaTextoSql(QString::number(m.codigo)) + u')';
    bool ok = valores.isEmpty() ||
              ExecutaRedeSemJournal(QStringLiteral("insert into cidade (cidade,cidadecodigo) values ") + valores.join(u','));
    // A city typed without its code takes the code of the one municipality
    // of that name; a name several states share stays for the shop to fill.
    ok = ExecutaRedeSemJournal(QStringLiteral(
             "update cidade c join (select cidade,min(cidadecodigo) codigo from cidade where cidadecodigo<>'' group by cidade "
             "having count(distinct cidadecodigo)=1) u on u.cidade=c.cidade set c.cidadecodigo=u.codigo "
             "where c.cidadecodigo is null or c.cidadecodigo=''")) &&
         ok;
    return ok;
}

// A country's name as the table compares it: case and accents aside.
QString ChavePais(const QString& nome) {
    QString s = nome.normalized(QString::NormalizationForm_D);
    s.removeIf([](QChar c) { return c.category() == QChar::Mark_NonSpacing; });
    return s.trimmed().toUpper();
}

// The central bank's countries that the table holds neither by code nor by
// name go in, Brazil first (it keeps the id 1 of a new database); a country
// typed without its code takes the list's.
bool CarregaPaises() {
    bool leu = false;
    const auto linhas = LinhasSql(ConexaoZelvarRede(), QStringLiteral("select recno,pais,codigo from pais"), &leu);
    if (!leu) return false;
    QSet<qint64> codigos;
    QHash<QString, QString> semCodigo;  // name -> recno
    QSet<QString> nomes;
    for (const auto& l : linhas) {
        const qint64 c = l.value(2).trimmed().toLongLong();
        const QString chave = ChavePais(l.value(1));
        nomes.insert(chave);
        if (c > 0) codigos.insert(c);
        else semCodigo.insert(chave, l.value(0));
    }
    bool ok = true;
    QStringList valores;
    for (const LinhaEmbarcada& p : Paises()) {
        if (codigos.contains(p.codigo)) continue;
        const QString codigo = CitaTextoSql(QString::number(p.codigo).rightJustified(5, u'0'));
        const QString chave = ChavePais(p.nome);
        if (semCodigo.contains(chave))
            ok = ExecutaRedeSemJournal(QStringLiteral("update pais set codigo=%1 where recno=%2").arg(codigo, semCodigo.value(chave))) && ok;
        else if (!nomes.contains(chave))
            valores << u'(' + CitaTextoSql(p.nome) + u',' + codigo + u')';
    }
    if (!valores.isEmpty())
        ok = ExecutaRedeSemJournal(QStringLiteral("insert into pais (pais,codigo) values ") + valores.join(u',')) && ok;
    return ok;
}

bool CarimbaAtualizado(const QString& lista) {
    bool ok = true;
    if (DataHoraAtual.isEmpty()) DataServidor();
    ok &= ExecutaRedeSemJournal(
        QStringLiteral("update %1 set atualizado=%2 where atualizado is null").arg(lista, DataHoraSql(DataHoraAtual)));
    return ok;
}

std::vector<DeclaracaoTabela> Monta() {
    auto v = DeclaracoesDoTexto(TextoEnderecos::Tabelas, TextoEnderecos::Indices);
    DeclaracaoDaLista(v, "cidade").depois = [](const QString&) {
        // The shipped list first: a customer's city found in it is no new row.
        bool ok = CarregaMunicipios();
        ok = CompletaListaNomes(QStringLiteral("cidade"), QStringLiteral("cidade"), QStringLiteral("cidade"),
                                           QStringLiteral("montando tabela de cidades")) && ok;
        return CarimbaAtualizado(QStringLiteral("cidade")) && ok;
    };
    DeclaracaoDaLista(v, "bairro").depois = [](const QString&) {
        const QString b = QStringLiteral("bairro");
        bool ok = CompletaListaNomes(b, b, QStringLiteral("Bairro"),
                                     QStringLiteral("montando tabela de bairros residencial"));
        ok = CompletaListaNomes(b, b, QStringLiteral("BairroComercial"),
                                QStringLiteral("montando tabela de bairros comercial")) &&
             ok;
        ok = CompletaListaNomes(b, b, QStringLiteral("BairroCob"),
                                QStringLiteral("montando tabela de bairros cobrança")) &&
             ok;
        return CarimbaAtualizado(b) && ok;
    };
    {
        auto& d = DeclaracaoDaLista(v, "pais");
        // With the central bank's country codes the fiscal documents send
        // (cPais): the NFC-e readiness refuses Brazil without its 01058.
        d.depois = [](const QString&) {
            bool ok = CarregaPaises();
            ok = ExecutaRedeJournal(QStringLiteral("update pais set id_pais=recno where id_pais=0 or id_pais is null")) && ok;
            // A database seeded before the codes were: Brazil's, where none was typed.
            return ExecutaRedeJournal(QStringLiteral("update pais set codigo='01058' where pais='BRASIL' and "
                                                     "(codigo is null or trim(codigo)='')")) &&
                   ok;
        };
    }
    DeclaracaoDaLista(v, "logradouro").sementes = Insercoes("logradouro", "logradouro", {"Rua", "Trav", "Av"});
    DeclaracaoDaLista(v, "orgaoexpedidor").sementes =
        Pares("orgaoexpedidor", "descricao,sigla",
              {{"SECRETARIA DE SEGURANÇA PÚBLICA", "SSP"}, {"POLICIA MILITAR", "PM"}, {"CONSELHO REGIONAL DE MEDICINA", "CRM"},
               {"CORPO DE BOMBEIROS MILITAR", "CBM"}, {"ORDEM DOS ADVOGADOS DO BRASIL", "OAB"},
               {"AGÊNCIA NACIONAL DE VIGILÂNCIA SANITÁRIA", "ANVISA"}});
    DeclaracaoDaLista(v, "documentoidentificacao").sementes =
        Pares("documentoidentificacao", "descricao,codigo",
              {{"CARTEIRA DE REGISTRO PROFISSIONAL", "1"}, {"CARTEIRA DE IDENTIDADE", "2"}, {"CERTIDÃO DE NASCIMENTO", "5"},
               {"CERTIDÃO DE CASAMENTO", "6"}, {"CERTIFICADO DE RESERVISTA", "7"}, {"PASSAPORTE", "13"}});
    DeclaracaoDaLista(v, "profissao").sementes =
        Insercoes("profissao", "descricao", {"ANALISTA DE SISTEMA", "PROGRAMADOR", "DIGITADOR", "ADMINISTRADOR DE EMPRESA",
                                             "ENGENHEIRO CIVIL", "ENGENHEIRO MECÂNICO"});
    DeclaracaoDaLista(v, "instrucao").sementes =
        Insercoes("instrucao", "descricao", {"1. GRAU COMPLETO", "2. GRAU COMPLETO", "3. GRAU COMPLETO", "1. GRAU INCOMPLETO",
                                             "2. GRAU INCOMPLETO", "3. GRAU INCOMPLETO"});
    DeclaracaoDaLista(v, "religiao").sementes = Insercoes(
        "religiao", "descricao",
        {"Congregação Cristã", "Adventista", "Testemunha de Jeová", "Espirita", "Catolica", "Ateu", "Assembleia de Deus",
         "Presbiteriana", "Deus é Amor", "Universal do Reino de Deus", "Mormons - Santos dos últimos dias", "Batista Tradicional",
         "Batista Renovada", "Candomblé", "Agnostico", "Evangelho Quadrangular", "Budista", "Seicho no ie", "outra"});
    return v;
}

} // namespace

const std::vector<DeclaracaoTabela>& DeclaracoesEnderecos() {
    static const std::vector<DeclaracaoTabela> v = Monta();
    return v;
}

void RegistraEsquemaEnderecos() {
    for (const auto& d : DeclaracoesEnderecos()) {
        if (d.chave == u"estado")
            RegistraFuncaoDeclaracao(d.chave, [] { return CriaEstado(); });
        else RegistraDeclaracao(d);
    }
}
