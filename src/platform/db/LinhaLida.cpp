#include "platform/db/LinhaLida.h"

#include "platform/db/Consulta.h"

#include <vector>

namespace {

// A name that is a valid table name and that no column of a result comes
// from: a post with it as the write table writes no column.
const QString SemTabela = QStringLiteral("zv_linha_lida_sem_escrita");

// Puts the dataset's write table back however the post ends.
class TabelaDeVolta {
public:
    explicit TabelaDeVolta(Consulta& c) : c_(c), tabela_(c.tabela()) {}
    ~TabelaDeVolta() { c_.setTabela(tabela_); }
    TabelaDeVolta(const TabelaDeVolta&) = delete;
    TabelaDeVolta& operator=(const TabelaDeVolta&) = delete;

private:
    Consulta& c_;
    QString tabela_;
};

}  // namespace

bool TomaLinhaLida(Consulta& destino, const Consulta& lida, const QList<QPair<QString, QByteArray>>& trocas) {
    if (destino.estado() != EstadoConsulta::Navegacao || destino.vazio() || !lida.ativo() || lida.vazio() || lida.eof())
        return false;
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
        const Campo l = lida.campoSeExiste(d.nome());
        if (!l.valido()) return false;
        Origem o{d, l};
        for (const auto& t : trocas)
            if (t.first.compare(d.nome(), Qt::CaseInsensitive) == 0) o.troca = &t.second;
        origens.push_back(o);
    }
    for (const auto& t : trocas)
        if (!destino.campoSeExiste(t.first).valido()) return false;

    EventosSuspensos suspensos(destino);
    TabelaDeVolta volta(destino);
    destino.setTabela(SemTabela);
    destino.edita();
    for (const Origem& o : origens) {
        if (o.troca) o.destino.defineBytes(*o.troca);
        else if (o.lido.isNull()) o.destino.defineNulo();
        else o.destino.defineBytes(o.lido.comoBytes());
    }
    // Posting with a write table no column comes from copies the edit into
    // the row and sends nothing (only columns of the write table are
    // written).
    if (!destino.grava()) {
        destino.cancela();
        return false;
    }
    return true;
}
