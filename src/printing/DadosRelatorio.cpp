/*
 * Holds the twenty query slots that report templates read, looks up template values by name and
 * cleans page lines for the text export. AtivaDbFrp creates or frees the single module, and DbFrp
 * hands out a bare pointer to it, so callers must not keep that pointer past the release.
 * Templates reach a slot through conjunto, which turns a data set name into a slot number for Zq.
 */
#include "printing/DadosRelatorio.h"

#include "core/Conversoes.h"
#include "core/Proceda.h"
#include "platform/db/Consulta.h"

namespace {
std::unique_ptr<TDbFrp>& Modulo() {
    static std::unique_ptr<TDbFrp> m;
    return m;
}
}  // namespace

TDbFrp::TDbFrp() {
    Conexao* rede = FormProceda ? &FormProceda->ZelvarRede : nullptr;
    // The number is padded to two digits, so array index 0 is named Zq01 and index 19 is Zq20.
    for (int i = 0; i < 20; ++i)
        zq_[size_t(i)] = std::make_unique<Consulta>(rede, QStringLiteral("Zq%1").arg(i + 1, 2, 10, QLatin1Char('0')));
}

TDbFrp::~TDbFrp() {
    for (auto& q : zq_)
        q->fecha();
}

Consulta* TDbFrp::Zq(int n) const { return n >= 1 && n <= 20 ? zq_[size_t(n - 1)].get() : nullptr; }

Consulta* TDbFrp::conjunto(const QString& nome) const {
    const QString n = nome.trimmed().toUpper();
    // Exactly two characters must follow the prefix: "frx07" gives slot 7, "Frx7" is refused for
    // its length and "Frx21" by the range test in Zq.
    if (!n.startsWith(QStringLiteral("FRX")) || n.size() != 5)
        return nullptr;
    bool ok = false;
    const int i = n.mid(3).toInt(&ok);
    return ok ? Zq(i) : nullptr;
}

void AtivaDbFrp(const QString& modo) {
    if (modo == u"1") {
        if (!Modulo())
            Modulo() = std::make_unique<TDbFrp>();
        return;
    }
    // The preview is closed first, while the slots still exist. Any mode other than "1" reaches
    // this point.
    if (FechaPreImprimeFastGancho)
        FechaPreImprimeFastGancho();
    Modulo().reset();
}

TDbFrp* DbFrp() { return Modulo().get(); }

QString ValoresRelatorio::valor(const QString& nome) const {
    const QString n = nome.trimmed().toLower();
    if (n == u"tituloprincipal") return TituloPrincipal;
    if (n == u"titulosecundario") return TituloSecundario;
    if (n == u"tituloterciario") return TituloTerciario;
    if (n == u"operador") return Operador;
    if (n == u"versaosistema") return versaosistema;
    if (n == u"logotipo") return LogoTipo;
    if (n == u"paginastotal") return PaginasTotal;
    return {};
}

QStringList AjustaTxt(const QStringList& linhas) {
    QStringList saida;
    for (const QString& original : linhas) {
        // "," "/" and ":" stay: without them amounts read "1.234 56" and
        // dates lose their bars.  Every other character goes through the
        // shared filter one by one, so that a blank stays a blank.
        QString linha;
        linha.reserve(original.size());
        for (const QChar c : original) {
            if (c == u',' || c == u'/' || c == u':' || c == u' ') {
                linha += c;
                continue;
            }
            const QString limpo = SoCaracteresPermitidos(QString(c));
            linha += limpo.isEmpty() ? QStringLiteral(" ") : limpo;
        }
        // What the draft printer's command sequences leave behind.
        while (linha.contains(QStringLiteral("L ")))
            linha.replace(QStringLiteral("L "), QStringLiteral("  "));
        // Repeated because neighbours share a blank: in " p p " the first pass consumes the middle
        // blank, so the second p is found by the next pass.
        while (linha.contains(QStringLiteral(" p ")))
            linha.replace(QStringLiteral(" p "), QStringLiteral("   "));
        while (linha.contains(QStringLiteral(" w ")))
            linha.replace(QStringLiteral(" w "), QStringLiteral("   "));
        if (!linha.trimmed().isEmpty())
            saida << linha.trimmed();
    }
    return saida;
}
