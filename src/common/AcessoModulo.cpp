#include "common/AcessoModulo.h"

#include "core/Conversoes.h"
#include "core/Globais.h"
#include "core/Proceda.h"
#include "core/Sql.h"
#include "platform/db/Consulta.h"

namespace {

const QString CodigosMovimento = QStringLiteral("VN-PP-CP-DF-VC-DV-FR-TR-CC-PF-EI-PE-PD-SI-");

// The recno of the row of `tabela` with that number (in that company when
// one is given); 0 when there is none.
qint64 PorNumero(const QString& tabela, const QString& empresa, const QString& numero) {
    Consulta q(&FormProceda->ZelvarRede);
    if (!empresa.isEmpty() &&
        AbreTabela(q, FormProceda->ZelvarRede, tabela, QStringLiteral("recno"),
                   QStringList{QStringLiteral("empresa"), QStringLiteral("numero")}, QStringList{empresa, numero}))
        return q.campo(0).comoInteiro();
    return 0;
}

qint64 PorNumeroOuSemEmpresa(const QString& tabela, const QString& empresa, const QString& numero) {
    if (const qint64 r = PorNumero(tabela, empresa, numero)) return r;
    Consulta q(&FormProceda->ZelvarRede);
    if (AbreTabela(q, FormProceda->ZelvarRede, tabela, QStringLiteral("recno"), QStringList{QStringLiteral("numero")},
                   QStringList{numero}))
        return q.campo(0).comoInteiro();
    return 0;
}

qint64 PorRecno(const QString& tabela, const QString& chave) {
    if (chave.isEmpty()) return 0;
    Consulta q(&FormProceda->ZelvarRede);
    if (AbreTabela(q, FormProceda->ZelvarRede, tabela, QStringLiteral("recno"), QStringList{QStringLiteral("recno")},
                   QStringList{chave}))
        return q.campo(0).comoInteiro();
    return 0;
}

bool EhMovimento(const QString& referencia) {
    const QString inicio = referencia.left(3);
    const QString quinto = referencia.mid(4, 3);
    return (inicio.size() == 3 && CodigosMovimento.contains(inicio)) ||
           (quinto.size() == 3 && CodigosMovimento.contains(quinto));
}

}  // namespace

QString DocumentosRelacionados::mensagem() const {
    return UsuarioLogado + QStringLiteral(" não foi encontrado nenhum documento relacionado a [") + referencia +
           QStringLiteral("] !!!");
}

DocumentosRelacionados ModulosRelacionados(const QString& original, const QString& empresa) {
    DocumentosRelacionados r;
    QString ref = original;
    if (!FormProceda) {
        r.referencia = ref;
        return r;
    }

    // The record number.
    QString chave;
    const int abre = ref.indexOf(u'[');
    if (abre >= 0) {
        const int fecha = ref.indexOf(u']', abre);
        if (fecha > abre) chave = SoNumeros(ref.mid(abre + 1, std::min(20, fecha - abre - 1))).trimmed();
    } else {
        const int sufixo = ref.indexOf(QStringLiteral("-F"));
        if (sufixo >= 0) ref = ref.left(sufixo);
        auto acha = [&](const QString& tabela) {
            if (const qint64 recno = PorNumeroOuSemEmpresa(tabela, empresa, ref)) chave = QString::number(recno);
        };
        if (ref.contains(QStringLiteral("OP-")) || ref.contains(QStringLiteral("OR-"))) acha(QStringLiteral("producao"));
        if (ref.contains(QStringLiteral("OS-")) || ref.contains(QStringLiteral("OR-"))) acha(QStringLiteral("os"));
        if (ref.mid(4, 3).size() == 3 && CodigosMovimento.contains(ref.mid(4, 3))) acha(QStringLiteral("venda"));
    }
    r.referencia = ref;

    auto adiciona = [&r](const char* titulo, const char* modulo, const char* tipo, qint64 recno, int imagem = -1) {
        r.entradas.append({QString::fromUtf8(titulo), QString::fromUtf8(modulo), imagem, QString::fromUtf8(tipo), recno});
    };
    const QString maiuscula = ref.toUpper();

    if (ref.contains(QStringLiteral("OP-"))) {
        qint64 recno = PorNumero(QStringLiteral("producao"), empresa, ref);
        if (!recno) recno = PorRecno(QStringLiteral("producao"), chave);
        if (recno) adiciona("Produção", "PRODUCAO", "Produção", recno);
    } else if (ref.contains(QStringLiteral("OR-"))) {
        if (const qint64 p = PorNumero(QStringLiteral("producao"), empresa, ref))
            adiciona("Produção", "PRODUCAO", "Produção", p);
        qint64 os = PorNumero(QStringLiteral("os"), empresa, ref);
        if (!os) os = PorRecno(QStringLiteral("os"), chave);
        if (os) {
            adiciona("Orçamento", "ESTOQUE", "Orçamento", os);
            adiciona("Oficina", "OFICINA", "Oficina", os);
        }
    } else {
        struct Codigo {
            const char* codigo;
            const char* tabela;
            const char* titulo;
            const char* modulo;
            int imagem;
        };
        static const Codigo codigos[] = {
            {"PRJ=", "projeto", "Projeto", "", 20},
            {"FIN=", "recpag", "Financeiro", "TAVIMAX", -1},
            {"COB=", "recpag", "Financeiro", "TAVIMAX", -1},
            {"CTR=", "clicont", "Contrato Zelvar", "TOBRIX ERP", -1},
            {"ATA=", "ata", "Ata", "TOBRIX ERP", -1},
            {"PRO=", "procedimento", "Procedimento", "TOBRIX ERP", -1},
        };
        const Codigo* achado = nullptr;
        for (const Codigo& c : codigos)
            if (maiuscula.contains(QLatin1String(c.codigo))) {
                achado = &c;
                break;
            }
        if (achado) {
            if (const qint64 recno = PorRecno(QString::fromLatin1(achado->tabela), chave))
                adiciona(achado->titulo, achado->modulo, achado->titulo, recno, achado->imagem);
        } else if (EhMovimento(ref) || (ref.size() >= 2 && QStringLiteral("PV").contains(ref.left(2)))) {
            qint64 recno = PorNumero(QStringLiteral("venda"), empresa, ref);
            if (!recno) recno = PorRecno(QStringLiteral("venda"), chave);
            if (recno) adiciona("Movimento", "ESTOQUE", "Movimento", recno);
        }
    }

    static const std::pair<const char*, const char*> sindicatos[] = {
        {"LIC=", "sindicatolicitacao"}, {"PRC=", "sindicatoprocesso"},   {"JUR=", "sindicatojuridico"},
        {"SDC=", "sindicatodocumento"}, {"COM=", "sindicatocomunicacao"}, {"DPS=", "sindicatodespesa"}};
    bool algumSindicato = false;
    for (const auto& [codigo, tabela] : sindicatos) {
        if (!maiuscula.contains(QLatin1String(codigo))) continue;
        algumSindicato = true;
        if (const qint64 recno = PorRecno(QString::fromLatin1(tabela), chave))
            adiciona("Sindicato", "SINDICATO", tabela, recno);
        break;
    }
    if (!algumSindicato && ref.contains(QStringLiteral("OS-"))) {
        if (const qint64 recno = PorRecno(QStringLiteral("os"), chave)) {
            adiciona("Ordem de Serviço", "ESTOQUE", "Ordem de Serviço", recno);
            adiciona("Oficina", "OFICINA", "Oficina", recno);
        }
    }
    return r;
}
