#pragma once
// The serial numbers of one document line and the expiry batches of a
// product, as their windows work them.  An entry line (purchase and the
// like) records its serials in `seriecp` and puts each into the serial stock
// `serie`; any other line records them in `serievn` and takes each out of the
// stock, refusing one that is not there.  The line's mark `converte` says
// whether its serials are complete ("G") or not ("R").

#include <QDate>
#include <QString>
#include <QStringList>

// What the window is opened on (LancamentoSerial's arguments).
struct LinhaSerial {
    QString tabelaDetalhe, numero, maquina, codigo, recnoLinha, descricao, quantidade, tipo, empresa;
};

class SeriaisLinha {
public:
    // False, after the message, without a product description.
    bool abre(const LinhaSerial& linha);

    // "seriecp" for the entry kinds "2", "4", "7", "B", "C", "F", else "serievn".
    const QString& tabela() const { return tabela_; }
    bool entrada() const { return tabela_ == u"seriecp"; }
    const QStringList& seriais() const { return seriais_; }
    int maximo() const { return maximo_; }
    int lancado() const { return int(seriais_.size()); }
    int resta() const { return maximo_ - lancado(); }

    // Saves one serial through every check; false after the refusal's message.
    bool grava(const QString& serialLido);
    // Deletes a saved serial (the caller asked first) and undoes its stock move.
    [[nodiscard]] bool exclui(const QString& serial);
    // The next serial after the greatest recorded anywhere: start and width.
    void sugere(QString& codigoInicial, int& tamanho) const;
    // Saves `quantidade` serials from the start; a refused one stops the run.
    int gera(const QString& codigoInicial, int tamanho, int quantidade);
    // Closing: allowed when nothing remains (or the option lets a purchase
    // or internal entry close incomplete); the line is marked then.
    bool podeFechar();
    // Gives the line's serials up: each deleted through the rules.  False
    // when one of them stays (its failure was shown).
    [[nodiscard]] bool abandona();

    // The serial as stored: the configured leading characters dropped.
    static QString SerialGravado(const QString& lido, int descartar);
    static QString NomeTipo(const QString& tipo);

private:
    void carrega();
    void marcaLinha();
    LinhaSerial linha_;
    QString tabela_;
    QStringList seriais_;
    int maximo_ = 0;
};

// ---- expiry batches ----------------------------------------------------------------------

// The batch window's opening: without a batch the message and "LT" (the
// sales screen then goes to the line's batch column); otherwise empty.
QString AbreValidade(const QString& codigo, const QString& empresa, const QString& lote);
// Saves a batch row (a new one when recno is empty); false after "A Data
// não pode ficar em Branco !!!" when the date is missing.
bool GravaValidade(const QString& recno, const QString& empresa, const QString& codigo, const QString& lote,
                   const QString& numeroSerie, const QDate& validade, double saldo);
// The filter of the batch list from its boxes, " where ..." or empty.
QString FiltroValidade(const QString& empresa, const QString& codigo, const QString& lote, const QString& numeroSerie);
