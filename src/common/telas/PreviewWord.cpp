/*
 * Wraps the platform's word preview for the program: the window gets the document, the printer
 * current at this moment and its title ("Documento" when none is given), and is returned without
 * being shown.
 */
#include "common/telas/PreviewWord.h"

#include "core/Globais.h"
#include "core/Impressoras.h"
#include "core/Mensagem.h"
#include "platform/report/PreviewGenWord.h"

#include <QTextDocument>

TPreviewGenWord* CriaPreviewWord(QWidget* dono, const QTextDocument& documento, const QString& titulo) {
    TPreviewGenWord* janela = CriaPreviewGenWord(dono);
    janela->defineDocumento(documento);
    janela->impressora = ImpressoraCorrente();
    janela->titulo = titulo.isEmpty() ? QStringLiteral("Documento") : titulo;
    janela->aviso = [](const QString& texto) {
        Mensagem(UsuarioLogado + texto, QStringLiteral("Atenção"), QStringLiteral("OK"));
    };
    return janela;
}
