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
        const bool ok = CompletaListaNomes(QStringLiteral("cidade"), QStringLiteral("cidade"), QStringLiteral("cidade"),
                                           QStringLiteral("montando tabela de cidades"));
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
        d.sementes = Pares("pais", "pais,codigo", {{"BRASIL", "01058"}, {"JAPÃO", "03999"}, {"ANGOLA", "00400"}});
        d.depois = [](const QString&) {
            const bool ok =
                ExecutaRedeJournal(QStringLiteral("update pais set id_pais=recno where id_pais=0 or id_pais is null"));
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
