/*
 * Settles which machine number this workstation runs under and turns it into the table names the
 * rest of the program reads from globals. VerificaNumeroMaquina fills NumeroMaquina and finishes
 * through NomesTabelasMaquina, which also starts the migration of older tables, so the number must
 * be settled before any of these names is used. Results of the schema steps are gathered in one
 * flag, so a failed step is reported without holding back the next. Without FormProceda there is
 * no connection and the database work is skipped.
 */
#include "schema/MaquinaTabelas.h"

#include "core/Mensagem.h"
#include "core/RegistroLog.h"
#include "core/Globais.h"
#include "core/Proceda.h"
#include "core/Sql.h"
#include "platform/db/Citacao.h"
#include "platform/db/Conexao.h"
#include "schema/EsquemaMaquina.h"
#include "schema/ExecutoresEsquema.h"
#include "schema/MotorTabelas.h"
#include "schema/ReparosDados.h"


namespace {

// The program's own way out: the private server is stopped and the crash
// marker removed, as on any other end.
void Encerra() {
    if (EncerraProgramaGancho) EncerraProgramaGancho();
    else EncerraProcesso(0);
}

// The names are listed through the connection but dropped through the function, so the caller must
// pass two that reach the same database.
void ApagaTmpDe(Conexao& conexao, bool (*executa)(const QString&)) {
    const auto linhas = LinhasSql(conexao, QStringLiteral(
        "select table_name from information_schema.tables where table_schema=") + EsquemaSql(conexao) + QStringLiteral(" and table_name like 'tmp%'"));
    for (const auto& l : linhas) {
        const QString nome = l.value(0);
        // The name goes into the statement unquoted, so one that does not pass as an identifier is
        // left in place.
        if (IdentificadorSqlValido(nome)) executa(QStringLiteral("drop table ") + nome);
    }
}

} // namespace

bool VerificaNumeroMaquina() {
    bool ok = true;
    if (!FormProceda) return ok;
    Conexao& local = FormProceda->ZelvarLocal;
    // Cleared first, so that a number from an earlier call cannot pass for one found now.
    NumeroMaquina.clear();
    if (ExisteColuna(local, QStringLiteral("maq"), QStringLiteral("numero")))
        NumeroMaquina = ValorSqlEm(local, QStringLiteral("select numero from maq limit 0,1")).trimmed();
    else
        ok &= CriaMaq();  // the table only: there is no number to store yet
    // An older number is moved into maq, emptied beforehand so that it holds one row; the next
    // start then finds it with the first look-up.
    if (NumeroMaquina.isEmpty() && ExisteColuna(local, QStringLiteral("configgrl"), QStringLiteral("numerocaixa"))) {
        const QString velho = ValorSqlEm(local, QStringLiteral("select numerocaixa from configgrl limit 0,1")).trimmed();
        if (!velho.isEmpty()) {
            NumeroMaquina = velho;
            ok &= ExecutaLocalEsquema(QStringLiteral("delete from maq"));
            ok &= ExecutaLocalEsquema(QStringLiteral("insert into maq (numero) VALUES (") + CitaTextoSql(velho) +
                                      QLatin1Char(')'));
        }
    }
    // Goes round until there is a number that is not blank or the user answers something other
    // than SIM.
    while (NumeroMaquina.trimmed().isEmpty()) {
        if (EscolheMaquinaGancho) EscolheMaquinaGancho();
        if (!NumeroMaquina.trimmed().isEmpty()) break;
        const QString resposta = Mensagem(
            UsuarioLogado + QStringLiteral(", você não definiu o número da máquina será impossível continuar gostaria de"
                                           " definir agora, caso contrário o sistema será encerrado ?"),
            QStringLiteral("Responda-me"), QStringLiteral("?"));
        if (resposta != u"SIM") {
            Encerra();
            // Reached when the ending hook returns: the tables must not be named with an empty
            // number.
            return ok;
        }
    }
    ok &= NomesTabelasMaquina();
    return ok;
}

bool NomesTabelasMaquina() {
    bool ok = true;
    // The suffix is trimmed and lower-cased because it becomes part of table names: " A1 " gives
    // "configgrla1".
    NumeroMaquina = NumeroMaquina.trimmed().toLower();
    const QString n = NumeroMaquina;
    TabelaConfigGrl = QStringLiteral("configgrl") + n;
    TabelaCfgrlBlob = QStringLiteral("cfgrlblob") + n;
    TabelaMarca = QStringLiteral("marca") + n;
    TabelaVentp = QStringLiteral("ventp") + n;
    TabelaDadosNf = QStringLiteral("dadosnf") + n;
    TabelaItBalcao = QStringLiteral("itbalcao") + n;
    TabelaItPet = QStringLiteral("itpet") + n;
    TabelaPetServico = QStringLiteral("petservico") + n;
    TabelaAjuste = QStringLiteral("ajuste") + n;
    TabelaAjustePreco = QStringLiteral("ajustepreco") + n;
    TabelaCfBalcao = QStringLiteral("cfbalcao") + n;
    TabelaOndrelAlerta = QStringLiteral("ondrelalerta") + n;
    TabelaTempAnalitic = QStringLiteral("tempanalitic") + n;
    TabelaTempDre = QStringLiteral("tempdre") + n;
    TabelaTempEmpresaV = QStringLiteral("tempempresav") + n;
    TabelaImpDup = QStringLiteral("impdup") + n;
    // The names are set even without connections; only the work on the database is left out.
    if (!FormProceda) return ok;
    // All names are set first: the declaration of configgrl<n> also fills
    // cfgrlblob<n>, which must not be written under the previous name.
    if (!ExisteColuna(FormProceda->ZelvarLocal, TabelaConfigGrl, QStringLiteral("recno"))) ok &= CriaConfigMaq();
    ok &= MigraTabelasLocaisMaquina();
    ok &= MigraTabelasTmpMaquina();
    return ok;
}

void ApagaTemporarios() {
    if (!FormProceda) return;
    ApagaTmpDe(FormProceda->Tmp, ExecutaTmpEsquema);
    ApagaTmpDe(FormProceda->ZelvarLocal, ExecutaLocalEsquema);
}
