#pragma once
// The organizer's statistics over a period: who has progress entries not
// yet acknowledged or seen, who answers for open activities, who concluded
// or created what, which activity types were used, how long activities take
// per company and per responsible user, and the ranking of the users by
// points per day.
//
// Each figure is a temporary table of the shared connection (so the screen
// binds grids and charts to it), made fresh by a run and dropped by the next
// one; the ranking accumulates in `velocidade` of the scratch database.

#include <QString>
#include <QStringList>

#include <functional>

// A counted figure: one row per label with `qtde` (and `numero`, its place
// by falling count, the chart's X); the title ends with the total.
struct ContagemAtividade {
    QString tabela;
    QString coluna;  // the label column
    QString titulo;
    qint64 total = 0;
};

struct DuracoesAtividade {
    QString atividades;    // one row per activity (numero, cliente, empresa, responsavel, aberto, qtde, duracao, tempo)
    QString empresas;      // per company: empresa, qtde, duracao (mean), aberto, tempo
    QString responsaveis;  // per responsible user, the same
    qint64 mediaEmpresa = 0;  // whole seconds
    QString titulo;           // "Tempo Médio de ... Média Geral = ..."
    QString media;            // "Média da Empresa = ..."
};

class EstatisticaAtividade {
public:
    EstatisticaAtividade() = default;
    ~EstatisticaAtividade();
    EstatisticaAtividade(const EstatisticaAtividade&) = delete;
    EstatisticaAtividade& operator=(const EstatisticaAtividade&) = delete;

    // The nine computations in order, for the period typed ("dd/mm/yyyy
    // hh:nn:ss"); `aviso` hears each one's banner text.  False when a
    // statement failed (logged): the figures are then not the period's.
    [[nodiscard]] bool Roda(const QString& inicio, const QString& fim,
                            const std::function<void(const QString&)>& aviso = {});
    // Drops this run's tables.
    void Descarta();

    ContagemAtividade naoCiente, naoVisto, pendente, concluido, criacao, atividades, ventro;
    DuracoesAtividade duracoes;
    QString tituloRanking;  // empty when the ranking has no row

    // The activities of one responsible user, longest first (the third grid).
    QString AtividadesDoResponsavel(const QString& responsavel) const;

private:
    ContagemAtividade conta(const QString& coluna, const QString& origem, const QString& titulo,
                            const QString& somaExtra = QString());
    void tempoMedio(const QString& inicio, const QString& fim);
    [[nodiscard]] bool media(const QString& inicio, const QString& fim);
    QString novaTabela(const QString& sql);
    QStringList tabelas_;
    bool ok_ = true;  // no statement of this run failed
};
