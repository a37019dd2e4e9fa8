#pragma once
// Side commands and pictures of the product register: the photo file a
// captured picture is written to, the capture itself, the recount of the
// product in focus and the label set-up's scratch job.

#include <QImage>
#include <QString>
#include <functional>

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
