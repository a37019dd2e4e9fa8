#include "crm/CapturaContatos.h"

#include "core/Sql.h"
#include "platform/db/Citacao.h"
#include "platform/sys/ArquivoTexto.h"

#include <QStringList>

LinhaCaptura CortaLinhaCaptura(const QString& l) {
    // Positions of the layout, 1-based and inclusive; the seller's last
    // character is also the company's first.
    auto corta = [&l](int de, int ate) { return l.mid(de - 1, ate - de + 1).trimmed(); };
    return {corta(1, 37),   corta(38, 55),   corta(58, 85),   corta(85, 93),
            corta(95, 109), corta(111, 129), corta(131, 132), corta(137, 161)};
}

int CapturaMarketing(const QString& arquivo) {
    bool ok = false;
    const QStringList linhas = LeLinhas(arquivo, &ok);
    if (!ok) return -1;
    int incluidas = 0;
    for (const QString& linha : linhas) {
        const LinhaCaptura c = CortaLinhaCaptura(linha);
        if (c.nome.isEmpty()) continue;
        if (ExisteLinha(QStringLiteral("select recno from climkt where nome=") + CitaTextoSql(c.nome) +
                        QStringLiteral(" limit 0,1")) != Existencia::Nao)
            continue;
        QStringList v;
        for (const QString* t : {&c.nome, &c.tipo, &c.vendedor, &c.empresa, &c.extra1, &c.cidade, &c.uf, &c.telefone})
            v << CitaTextoSql(*t);
        if (ExecutaSql(QStringLiteral("insert into climkt (nome,tipo,vendedor,empresa,extra1,cidade,uf,telefonecomercial) "
                                      "values (") + v.join(u',') + u')',
                       nullptr, false))
            ++incluidas;
    }
    return incluidas;
}
