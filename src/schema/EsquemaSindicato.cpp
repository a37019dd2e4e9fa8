#include "schema/EsquemaSindicato.h"

#include "schema/Declaracao.h"
#include "schema/Esquemas.h"
#include "schema/TextoSindicato.h"

namespace {

// A whole number as the import wrote it (blanks around it allowed); any
// other text is no number and the row keeps no date.
QString Inteiro(const char* coluna) {
    return QStringLiteral("(trim(%1) regexp '^[+]?[0-9]{1,9}$')").arg(QLatin1String(coluna));
}

std::vector<DeclaracaoTabela> Monta() {
    auto v = DeclaracoesDoTexto(TextoSindicato::Tabelas, TextoSindicato::Indices);

    // Records refer to each other by these ids; a row saved without one is
    // known by its key.  Each database fixes its own rows: not journalled.
    for (const char* t : {"trabalhador", "parentesco", "cargocipa"})
        DeclaracaoDaLista(v, t).reparos
            << QStringLiteral("update {t} set id_%1=recno where id_%1=0 or id_%1 is null").arg(QLatin1String(t));
    DeclaracaoDaLista(v, "parentesco").sementes =
        SementesDe("descricao", {"Pai", "Mãe", "Filho(a)", "Sobrinho(a)", "Cunhado(a)", "Genro", "Nora", "Neto(a)"});

    // The executing company's CNPJ is the customer's: rewritten on every
    // declaration; a site without a customer keeps what was typed.
    DeclaracaoDaLista(v, "sindicatoobra").reparos
        << QStringLiteral("update {t} set status='Ativa' where status is null")
        << QStringLiteral("update {t} inner join cliente on {t}.id_cliente=cliente.id_cliente set {t}.cnpjexecutora=cliente.cgc");

    // A due without date gets the first day of its processing month, from
    // 2014 on; years and months that are no numbers, or out of range, leave
    // it without.  One statement on the server instead of a pass over rows.
    DeclaracaoDaLista(v, "sindicatomensalidade").reparos
        << QStringLiteral("update {t} set qtde=1 where qtde is null")
        << QStringLiteral("update {t} set data=str_to_date(concat('01/',cast(trim(mesprocesso) as unsigned),'/',"
                          "cast(trim(ano) as unsigned)),'%d/%m/%Y') where data is null and %1 and %2 "
                          "and cast(trim(ano) as unsigned)>2013 and cast(trim(mesprocesso) as unsigned) between 1 and 12")
               .arg(Inteiro("ano"), Inteiro("mesprocesso"));
    return v;
}

} // namespace

const std::vector<DeclaracaoTabela>& DeclaracoesSindicato() {
    static const std::vector<DeclaracaoTabela> v = Monta();
    return v;
}

void RegistraEsquemaSindicato() {
    for (const auto& d : DeclaracoesSindicato()) RegistraDeclaracao(d);
}
