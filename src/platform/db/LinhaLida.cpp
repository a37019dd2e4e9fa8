#include "platform/db/LinhaLida.h"

#include "platform/db/Citacao.h"
#include "platform/db/Consulta.h"

#include <QStringList>

#include <vector>

namespace {

// The dataset's server fields each take the field named `prefixo` + its own
// name of `lida`'s current row, or its value of `trocas`.  `posicao`: 0
// changes the current row; -1 appends a row; n >= 1 puts one before the
// n-th row.
bool PoeLinhaLida(Consulta& destino, const Consulta& lida, const QList<QPair<QString, QByteArray>>& trocas,
                  const QString& prefixo, int posicao) {
    const bool nova = posicao != 0;
    if (destino.estado() != EstadoConsulta::Navegacao || (!nova && destino.vazio()) || !destino.ativo() || !lida.ativo() ||
        lida.vazio() || lida.eof() || posicao > destino.totalRegistros())
        return false;
    // Whether a filter would show a new row is the filter's to say on a read.
    if (nova && destino.filtrado()) return false;
    // Where each of the dataset's server fields takes its value from, all
    // found before anything changes.
    struct Origem {
        Campo destino;
        Campo lido;
        const QByteArray* troca = nullptr;
    };
    std::vector<Origem> origens;
    for (int i = 0; i < destino.quantidadeCampos(); ++i) {
        const Campo d = destino.campo(i);
        if (d.calculado()) continue;
        // A column of no known table would be written to any write table:
        // such a dataset is read again instead.
        if (!d.definicao().colunaOrigem.isEmpty() && d.definicao().tabelaOrigem.isEmpty()) return false;
        const Campo l = lida.campoSeExiste(prefixo + d.nome());
        if (!l.valido()) return false;
        Origem o{d, l};
        for (const auto& t : trocas)
            if (t.first.compare(d.nome(), Qt::CaseInsensitive) == 0) o.troca = &t.second;
        origens.push_back(o);
    }
    for (const auto& t : trocas)
        if (!destino.campoSeExiste(t.first).valido()) return false;

    EventosSuspensos suspensos(destino);
    if (posicao > 0) {
        if (!destino.vaiPara(posicao)) return false;
        destino.insere();
    } else if (posicao < 0) {
        destino.anexa();
    } else {
        destino.edita();
    }
    for (const Origem& o : origens) {
        if (o.troca && o.troca->isNull()) o.destino.defineNulo();
        else if (o.troca) o.destino.defineBytes(*o.troca);
        else if (o.lido.isNull()) o.destino.defineNulo();
        else o.destino.defineBytes(o.lido.comoBytes());
    }
    if (!destino.gravaSemEnviar()) {
        destino.cancela();
        return false;
    }
    return true;
}

}  // namespace

bool TomaLinhaLida(Consulta& destino, const Consulta& lida, const QList<QPair<QString, QByteArray>>& trocas,
                   const QString& prefixo) {
    return PoeLinhaLida(destino, lida, trocas, prefixo, 0);
}

bool AnexaLinhaLida(Consulta& destino, const Consulta& lida, const QString& prefixo, int antesDa) {
    return PoeLinhaLida(destino, lida, {}, prefixo, antesDa >= 1 ? antesDa : -1);
}

QString ColunasDaLista(const Consulta& lista, const QString& tabela, const QString& alias, const QString& prefixo) {
    if (!IdentificadorSqlValido(tabela) || !IdentificadorSqlValido(alias)) return QString();
    QStringList colunas;
    for (int i = 0; i < lista.quantidadeCampos(); ++i) {
        const Campo c = lista.campo(i);
        if (c.calculado()) continue;
        const DefinicaoCampo& d = c.definicao();
        if (d.colunaOrigem.isEmpty() || d.tabelaOrigem.compare(tabela, Qt::CaseInsensitive) != 0 ||
            !IdentificadorSqlValido(d.colunaOrigem) || !IdentificadorSqlValido(prefixo + c.nome()))
            return QString();
        colunas << alias + QStringLiteral(".`") + d.colunaOrigem + QStringLiteral("` as `") + prefixo + c.nome() + u'`';
    }
    return colunas.isEmpty() ? QString() : u',' + colunas.join(u',');
}
