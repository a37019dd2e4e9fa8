#pragma once
// Side commands and pictures of the product register: the photo file a
// captured picture is written to, the capture itself, the recount of the
// product in focus and the label set-up's scratch job.

#include <QHash>
class Consulta;
#include <QImage>
#include <QString>
#include <functional>
#include <vector>

// The photo file of a product: the register's photo folder (configgeral
// `CaminhoFotoEstoque`) or, when blank, the program folder's "foto", with
// the company and code followed by ".bmp".
QString ArquivoFotoProduto(const QString& pastaFotos, const QString& empresa, const QString& codigo);
// The photo folder the register reads at creation.
QString PastaFotosEstoque();

// "Capturar Imagem da área de Transferência": saves the picture to the
// product's photo file, points `localfotoproduto` at it and empties the
// stored photo; false (silently) when anything failed.
bool CapturaFotoArquivo(const QImage& imagem, const QString& recno, const QString& empresa, const QString& codigo);

// "Reconta o código em foco": refused on a workstation that replicates its
// statements (the message, false); otherwise the balance is recounted with
// the question and the reserved quantities are refreshed.
bool RecontaProdutoEmFoco(const QString& codigo, const QString& empresa,
                          const std::function<void(const QString&)>& aviso = {});

// "Configuração de etiqueta": the label job is emptied before the set-up opens.
void LimpaTrabalhoEtiqueta();

// A rate of the tax page: its label, the caption it starts with, the product
// column of the rate and the calculated column of its money value; `sped` is
// the `configsped` column that renames the label (null: the caption is fixed).
struct RotuloImposto {
    const char16_t *rotulo, *inicial, *coluna, *dinheiro, *sped;
};
const std::vector<RotuloImposto>& RotulosImpostoCadastro();

// The captions the installation gives the tax page's labels, by label name:
// a filled `configsped` column is the caption, a blank one an empty text (the
// label is hidden).  Labels whose column the configuration lacks (or all of
// them, without a configuration row) are absent and keep their caption.
QHash<QString, QString> LegendasImpostoCadastro();

// The average cost of the product recomputed from its movement history and
// written to the product; returns it.  One statement writes (the product's
// own row), so it needs no unit of its own.
double RecalculaCustoMedioProduto(const QString& empresa, const QString& codigo);
// "<nickname>, resultado do cálculo [<cost>] !!!"
QString TextoResultadoCustoMedio(double custoMedio);

// A picture column of the product's picture query (`fotoproduto`,
// `imgtablet`): the image written into it as a bitmap, or emptied for a null
// image; false when the row could not be written.
bool GravaImagemProduto(Consulta& imagens, const QString& coluna, const QImage& imagem);
// The picture a column holds (null when empty or not a picture).
QImage ImagemProduto(const Consulta& imagens, const QString& coluna);
// Sets the product's fast-food picture number by its record number, without
// the checks and cascade of the product's save (only that column changes).
bool DefineImagemFast(const QString& recno, int numero);
