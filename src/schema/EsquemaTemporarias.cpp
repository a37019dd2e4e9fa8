#include "schema/EsquemaTemporarias.h"

#include "core/Proceda.h"
#include "platform/db/Conexao.h"
#include "schema/Declaracao.h"
#include "schema/Esquemas.h"
#include "schema/ExecutoresEsquema.h"
#include "schema/MotorTabelas.h"
#include "schema/TextoTemporarias.h"

#include <cstring>

namespace {

struct ChaveEspecial {
    const char* nome;
    const char* chave;
};

const ChaveEspecial Especiais[] = {
    {"tempempresav<n>", "tmp\\empresav"}, {"tempdre<n>", "tmp\\dre"},   {"tempanalitic<n>", "tmp\\analitic"},
    {"solicitacaotablet", "tmp\\tmpsolicitacaotablet"}, {"ventp<n>", "ventp"}, {"sangria<n>", "sangria"},
};

// Tax rates such as `mva` need seven decimals.
bool SeteCasas(const QString& tabela, const char* coluna) {
    return MudaTipoSeDifere(QStringLiteral("tmp"), tabela, QLatin1String(coluna), QStringLiteral("DOUBLE(16,7)"));
}

std::vector<DeclaracaoTabela> Monta() {
    std::vector<DeclaracaoTabela> v;
    for (const auto& t : TextoTemporarias::Tabelas) {
        auto d = DeclaracaoDoTexto(TextoTemporarias::Tabelas, TextoTemporarias::Indices, t.nome, "tmp");
        for (const auto& e : Especiais)
            if (std::strcmp(e.nome, t.nome) == 0) d.chave = QString::fromLatin1(e.chave);
        v.push_back(std::move(d));
    }
    // IcmsSubstituicao is declared with four decimals, but like Mva it holds
    // a rate that needs seven
    DeclaracaoDaLista(v, "tmp\\vendadet").depois = [](const QString& t) {
        const bool ok = SeteCasas(t, "Mva");
        return SeteCasas(t, "IcmsSubstituicao") && ok;
    };
    DeclaracaoDaLista(v, "tmp\\detalhe").depois = [](const QString& t) { return SeteCasas(t, "mva"); };
    // the print header is one row: written whenever the table is empty
    DeclaracaoDaLista(v, "tmp\\printtmp").sementes << QStringLiteral(
        "insert into {t} (EmpresaNomeCompleto,Logomarca,TituloVenda) VALUES ('','','')");
    return v;
}

} // namespace

const std::vector<DeclaracaoTabela>& DeclaracoesTemporarias() {
    static const std::vector<DeclaracaoTabela> v = Monta();
    return v;
}

void RegistraEsquemaTemporarias() {
    for (const auto& d : DeclaracoesTemporarias()) RegistraDeclaracao(d);
    // Two names the registry still lists from older versions (the pocket
    // terminals' orders and a scratch list of functions) whose layouts no
    // routine of this program reads or writes: each is a bare keyed table, so
    // that a rebuild on demand finds something to run and the name stays
    // taken in its database.
    RegistraDeclaracao(DeclaracaoRede("pocketof", "Recno int"));
    RegistraDeclaracao(DeclaracaoTmp("sysfun", "Recno int"));
}
