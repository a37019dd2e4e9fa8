/*
 * Copies configuration switches into the shared ConfigModulo, one named group per call. Network
 * switches are rows of cfblob read through ZelvarRede, machine switches are entries of
 * ListaConfigLocal, and one till setting comes from ZelvarLocal. Tables pair each row name with
 * the flag it fills, so a single loop serves the long groups. The connections and ListaConfigLocal
 * must be ready before a group is loaded.
 */
#include "core/ConfigModulo.h"

#include "core/Globais.h"
#include "core/Proceda.h"
#include "core/Sql.h"
#include "platform/db/Citacao.h"
#include "platform/db/Consulta.h"

namespace {

struct Chave {
    const char* nome;
    bool ChavesModulo::*flag;
};

// The member's spelling is also the text looked up in cfblob, so renaming a member changes which
// row is read. A member that is not a bool does not compile here.
#define CHAVE(n) {#n, &ChavesModulo::n}

const Chave ChavesTodos[] = {
    CHAVE(financeirohistoricoincremental), CHAVE(vidasenhacredito), CHAVE(testeinternetligada),
    CHAVE(exibirprecocusto),   CHAVE(ExibirPrecoCusto), CHAVE(xmlatualizencm), CHAVE(clientepermitecpfigual),
    CHAVE(clientepermitecnpjigual), CHAVE(atualizarformapagcliente), CHAVE(tipobackup),
};

const Chave ChavesCliente[] = {
    CHAVE(ClienteCpfObriga), CHAVE(ClienteCnpjObriga), CHAVE(ClienteEnderecoObriga), CHAVE(clientecodigoobriga),
    CHAVE(ClienteBairroObriga), CHAVE(clientehoratecnicaobriga), CHAVE(SugiraCodigoCliente),
    CHAVE(clienteemailigual), CHAVE(buscacnpjcliente), CHAVE(ClientePaisObriga), CHAVE(clientevendedorobriga),
    CHAVE(clientecidadeobriga), CHAVE(clienteestadoobriga), CHAVE(clienteindicacaoobriga),
    CHAVE(clienteorigemindicacaoobriga), CHAVE(clienteatividadeobriga), CHAVE(clienterazaosocialobriga),
    CHAVE(clientecepobriga), CHAVE(clienteinscricaoestadualobriga), CHAVE(clienteinscricaomunicipalobriga),
    CHAVE(clientetelefoneresidencialobriga), CHAVE(clientetelefonecomercialobriga), CHAVE(clienteemailobriga),
    CHAVE(clientealertaemail), CHAVE(clienteconvenioobriga), CHAVE(clientedoutorobriga),
    CHAVE(clienteformapagobriga), CHAVE(clientecelularobriga), CHAVE(clientewhatsappobriga),
    CHAVE(clientecelularcobrancaobriga), CHAVE(clientetelefonecobrancaobriga), CHAVE(clienteemailcobrancalobriga),
    CHAVE(petracaobriga), CHAVE(petchipobriga), CHAVE(petpedigreeobriga), CHAVE(petespecieobriga),
    CHAVE(petfotoobriga), CHAVE(petnascimentoobriga), CHAVE(petpelagemobriga),
};

#undef CHAVE

// Runs one query per entry and overwrites every flag in the range; a switch that cannot be read
// ends up false instead of keeping its earlier value.
void CarregaRede(const Chave* inicio, const Chave* fim) {
    for (const Chave* c = inicio; c != fim; ++c)
        ConfigModulo.*(c->flag) = OpcaoRedeAtiva(QString::fromLatin1(c->nome));
}

} // namespace

bool OpcaoRedeAtiva(const QString& nome) {
    Consulta q(&FormProceda->ZelvarRede, QStringLiteral("ConfigAtiva"));
    if (!AbreSql(q, FormProceda->ZelvarRede, QStringLiteral("select status from  cfblob where nome=") + CitaTextoSql(nome)) ||
        !q.ativo() || q.vazio())
        return false;
    // Only the first row counts, and only an exact capital "T" turns the switch on: "t", "S" or an
    // empty status give false.
    return q.campo(0).comoTexto() == QStringLiteral("T");
}

bool OpcaoMaquinaAtiva(const QString& nome) {
    return FormProceda->ListaConfigLocal.contains(nome.toLower(), Qt::CaseInsensitive);
}

// A group name is matched exactly, case included; an unknown one changes nothing.
void CarregaConfigModulo(const QString& grupo) {
    if (grupo == QStringLiteral("todos")) {
        CarregaRede(std::begin(ChavesTodos), std::end(ChavesTodos));
        ConfigModulo.poyntativo = OpcaoMaquinaAtiva(QStringLiteral("poyntativo"));
        // Needs tipobackup from the loop above: status "T" gives "zip", while "F" or a missing row
        // gives "scp".
        TipoBackup = ConfigModulo.tipobackup ? QStringLiteral("zip") : QStringLiteral("scp");
    } else if (grupo == QStringLiteral("pet") || grupo == QStringLiteral("caixa")) {
        // The pet module works with the till's switches.
        Consulta q(&FormProceda->ZelvarLocal, QStringLiteral("ConfigCaixa"));
        const bool aberta = AbreSql(q, FormProceda->ZelvarLocal,
                                    QStringLiteral("select CaixaPapelOrdemServico from ") + TabelaConfigGrl +
                                        QStringLiteral(" limit 1"));
        // A failed query or an empty table clears the text, so no value from an earlier load
        // survives.
        ConfigModulo.CaixaPapelOrdemServico =
            (aberta && q.ativo() && !q.vazio()) ? q.campo(0).comoTexto() : QString();
    } else if (grupo == QStringLiteral("producao")) {
        ConfigModulo.producaoprodutoscomprimento = OpcaoRedeAtiva(QStringLiteral("producaoprodutoscomprimento"));
    } else if (grupo == QStringLiteral("cliente")) {
        CarregaRede(std::begin(ChavesCliente), std::end(ChavesCliente));
        ConfigModulo.paisvidatitular = OpcaoMaquinaAtiva(QStringLiteral("paisvidatitular"));
    }
}
