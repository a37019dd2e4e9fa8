/*
 * Finds a company's CRT in the fiscal settings file; the empresasimplesnacional switch is asked
 * only when that file's entry is blank.
 */
#include "core/PastasFiscais.h"

#include "core/Direitos.h"
#include "platform/sys/ArquivoIni.h"
#include "platform/sys/Caminhos.h"

QString CrtDaEmpresa(const QString& empresa) {
    const ArquivoIni ini(JuntaCaminho(PastaPrograma(), NomeConfiguracaoFiscal()));
    const QString configurado = ini.le(SecaoConfiguracaoFiscal(empresa), QStringLiteral("crt"));
    return CrtDaNota(configurado,
                     configurado.trimmed().isEmpty() && ConfigAtiva(QStringLiteral("empresasimplesnacional"), empresa));
}
