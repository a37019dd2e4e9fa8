#pragma once
// How a grid shows the fields of one dataset of the registration form: the
// fields in column order, each with its heading, width, visibility,
// read-only mark, alignment, edit mask and display format.  The dataset
// itself only holds rows; the catalogue writes its settings here, and the
// window's grid and complementary page read them.

#include "platform/db/Consulta.h"

#include <QString>
#include <QStringList>
#include <vector>

enum class AlinhamentoCampo { Esquerda, Direita, Centro };

struct AjusteColuna {
    QString campo;
    QString rotulo;            // heading; the field name until set
    int largura = 0;           // display width in characters
    bool visivel = true;
    bool leitura = false;
    AlinhamentoCampo alinhamento = AlinhamentoCampo::Esquerda;
    QString mascara, formato;
};

class LayoutCampos {
public:
    std::vector<AjusteColuna> colunas;
    // Set while the fields are the fixed set of the catalogue (kept across
    // reopens); otherwise every open rebuilds them from the result.
    bool persistente = false;

    // The raw settings of the dataset's fields: every field, in result order,
    // headed by its name, shown, numbers right-aligned.
    void reinicia(const Consulta& consulta);
    int indice(QStringView campo) const;  // letter case ignored; -1 when absent
    AjusteColuna* coluna(QStringView campo);
    const AjusteColuna* coluna(QStringView campo) const;
    // Moves a field to a place; the fields from that place on shift by one.
    void move(int de, int para);
    QStringList nomes() const;
    QStringList visiveis() const;
    // The display text of a value under a column's format ("#,##0.00",
    // "dd/mm/yyyy hh:mm" ...); without a format, the field's own text.
    static QString textoFormatado(const AjusteColuna& coluna, const Campo& campo);
    static QString textoFormatado(const QString& formato, const QVariant& valor, const QString& textoPadrao);
    // The platform's default width of a field in characters.
    static int larguraPadrao(const DefinicaoCampo& definicao);
};
