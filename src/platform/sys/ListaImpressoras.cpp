/*
 * Builds the printer list from an installable provider and adds the built-in PDF printer to it.
 * All queries go through ProvedorImpressorasAtual, which falls back to an empty provider, so
 * callers need no null check. Names that mean the PDF printer are answered here without asking the
 * provider for paper.
 */
#include "platform/sys/ListaImpressoras.h"

#include "platform/sys/Caminhos.h"

#include <QDateTime>
#include <QRegularExpression>

namespace {

// Until the printing layer installs the system's list: no system printer,
// so the PDF printer alone.
class ProvedorVazio final : public ProvedorImpressoras {
public:
    QStringList nomes() const override { return {}; }
    QString padrao() const override { return {}; }
    QSizeF papelMilimetros(const QString&) const override { return {}; }
};

// Not owned and not locked: the provider must stay alive for as long as it is installed.
const ProvedorImpressoras* provedorDefinido = nullptr;

}  // namespace

void DefineProvedorImpressoras(const ProvedorImpressoras* provedor) { provedorDefinido = provedor; }

const ProvedorImpressoras& ProvedorImpressorasAtual() {
    static const ProvedorVazio vazio;
    return provedorDefinido ? *provedorDefinido : vazio;
}

bool EhImpressoraPdf(const QString& nome) {
    return nome.trimmed().compare(ImpressoraPdfInterna, Qt::CaseInsensitive) == 0;
}

QStringList ImpressorasDisponiveis() {
    QStringList nomes;
    // Blank names are dropped, and so is a system printer bearing the PDF printer's name, which
    // keeps that name unique in the list.
    for (const QString& nome : ProvedorImpressorasAtual().nomes())
        if (!nome.trimmed().isEmpty() && !EhImpressoraPdf(nome))
            nomes << nome;
    nomes << ImpressoraPdfInterna;
    return nomes;
}

QString ImpressoraPadraoSistema() {
    const QString padrao = ProvedorImpressorasAtual().padrao();
    return padrao.trimmed().isEmpty() ? ImpressoraPdfInterna : padrao;
}

QSizeF PapelImpressora(const QString& nome) {
    const QSizeF a4(210.0, 297.0);
    if (EhImpressoraPdf(nome))
        return a4;
    const QSizeF papel = ProvedorImpressorasAtual().papelMilimetros(nome);
    // QSizeF counts as empty when either side is zero or less, so a half-known size also gives A4.
    return papel.isEmpty() ? a4 : papel;
}

QString CaminhoPdfInterno(const QString& titulo) {
    QString base = titulo;
    // "Vendas 03/2024" becomes "Vendas_03_2024"; accented letters are replaced too. A title of
    // symbols alone shrinks to "_" and takes the default name below.
    base.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9]+")), QStringLiteral("_"));
    base = base.left(40);
    if (base.isEmpty() || base == QStringLiteral("_")) base = QStringLiteral("relatorio");
    return JuntaCaminho(PastaPrograma(), QStringLiteral("pdf"),
                        base + QStringLiteral("_") +
                            QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd_hhmmss_zzz")) +
                            QStringLiteral(".pdf"));
}
