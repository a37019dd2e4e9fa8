#include "schema/EsquemaSetores.h"

#include "schema/Declaracao.h"
#include "schema/Esquemas.h"
#include "schema/TextoSetores.h"

namespace {

std::vector<DeclaracaoTabela> Monta() {
    auto v = DeclaracoesDoTexto(TextoSetores::Tabelas, TextoSetores::Indices);

    DeclaracaoDaLista(v, "pontooco").sementes = SementesDe("descricao", {"Médico", "Dentista", "Greve de Onibus"});
    DeclaracaoDaLista(v, "tiposer").sementes = SementesDe("descricao", {"GARANTIA", "CONTRATO", "REVISÃO", "MANUTENÇÃO"});
    DeclaracaoDaLista(v, "civil").sementes = SementesDe("descricao", {"CASADO", "SOLTEIRO", "DESQUITADO", "VIUVO", "OUTROS"});
    auto& ciente = DeclaracaoDaLista(v, "ciente");
    ciente.sementes = SementesDe("descricao", {"JORNAL", "OUTDOOR", "REVISTA", "AMIGO", "BUSDOOR", "FOLDER", "CONGRESSO"});
    // Customers and prospects refer to a medium by this id; one added on the
    // registration screen gets it here.  Each database numbers its own rows,
    // so the fix is not journalled.
    ciente.reparos << QStringLiteral(
        "update {t} set id_MidiaIndicacao=recno where id_MidiaIndicacao=0 or id_MidiaIndicacao is null");

    // An activity saved without company belongs to its lawyer's.
    DeclaracaoDaLista(v, "jusatividade").reparos << QStringLiteral(
        "update {t} inner join vendedor on {t}.id_advogado=vendedor.id_vendedor set {t}.empresa=vendedor.empresa "
        "where {t}.empresa='' or {t}.empresa is null");
    return v;
}

} // namespace

const std::vector<DeclaracaoTabela>& DeclaracoesSetores() {
    static const std::vector<DeclaracaoTabela> v = Monta();
    return v;
}

void RegistraEsquemaSetores() {
    for (const auto& d : DeclaracoesSetores()) RegistraDeclaracao(d);
}
