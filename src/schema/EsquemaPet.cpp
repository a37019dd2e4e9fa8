/*
 * Builds the pet clinic's declarations from TextoPet once, on first use, and registers them. Monta
 * adds first rows for the reference lists, updates that fill missing ids and values, and a column
 * type change for `pethemograma`.
 */
#include "schema/EsquemaPet.h"

#include "schema/Declaracao.h"
#include "schema/Esquemas.h"
#include "schema/ExecutoresEsquema.h"
#include "schema/TextoPet.h"

namespace {

QStringList Insercoes(std::initializer_list<const char*> descricoes) { return SementesDe("descricao", descricoes); }

std::vector<DeclaracaoTabela> Monta() {
    auto v = DeclaracoesDoTexto(TextoPet::Tabelas, TextoPet::Indices);

    // The records link by these ids; a row saved without one is known by its key.
    DeclaracaoDaLista(v, "petanimal").reparos
        << QStringLiteral("update {t} set id_animal=recno where id_animal is null or id_animal=0");
    DeclaracaoDaLista(v, "petmedicamento").reparos
        << QStringLiteral("update {t} set id_medicamento=recno where id_medicamento is null or id_medicamento=0");
    auto& habitacao = DeclaracaoDaLista(v, "pethabitacao");
    habitacao.sementes = Insercoes({"Apartamento", "Casa", "Fazenda"});
    // First rows give only `descricao`, so their id comes from here: recno 3 with an id of null or
    // 0 becomes id 3. An id already set is kept, as other records may point to it.
    habitacao.reparos << QStringLiteral("update {t} set id_habitacao=recno where id_habitacao is null or id_habitacao=0");
    auto& laboratorio = DeclaracaoDaLista(v, "petlaboratorio");
    laboratorio.sementes = Insercoes({"Pfizer", "Virbac", "Basken"});
    // Only null is filled here; an id of 0 is not matched.
    laboratorio.reparos << QStringLiteral("update {t} set id_laboratorio=recno where id_laboratorio is null");

    DeclaracaoDaLista(v, "petvacina").reparos << QStringLiteral("update {t} set tipo='Adulto' where tipo is null");
    DeclaracaoDaLista(v, "petsituacao").sementes =
        Insercoes({"Em Atendimento", "Concluído", "Finalizado", "Pendente de Pagamento", "Hora Marcada", "Aguardando Dono",
                   "Leva e Traz", "Pendente Produto"});

    // Sheets of older versions counted platelets and white cells otherwise.
    DeclaracaoDaLista(v, "pethemograma").depois = [](const QString& t) {
        bool ok = true;
        // The call comes before `&& ok`, so `leucocitos` is still handled when `plaquetas` fails,
        // and one failure makes the whole step return false.
        for (const char* c : {"plaquetas", "leucocitos"})
            ok = MudaTipoSeDifere(QStringLiteral("rede"), t, QLatin1String(c), QStringLiteral("DOUBLE(16,4)")) && ok;
        return ok;
    };
    return v;
}

} // namespace

const std::vector<DeclaracaoTabela>& DeclaracoesPet() {
    static const std::vector<DeclaracaoTabela> v = Monta();
    return v;
}

void RegistraEsquemaPet() {
    for (const auto& d : DeclaracoesPet()) RegistraDeclaracao(d);
}
