#pragma once
// A bank's return file made by the tests through the same layout tables the
// program reads it with: header, the titles paid (segments T and U, or the
// 400 detail record) and the trailers.

#include "platform/boleto/Cnab.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QStringList>
#include <QVector>

// A file the banks' manuals or the collection libraries publish, or one
// built from a manual's tables where none is published, kept in
// tests/platform/boleto/cnab/publicados (its README names each one's origin).
inline QByteArray ArquivoPublicado(const char* nome) {
    QFile f(QStringLiteral(ZELVAR_SOURCE_DIR "/tests/platform/boleto/cnab/publicados/") + QLatin1String(nome));
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << nome;
    return f.readAll();
}

// A file's records, each ended by CR LF (or by LF alone, as some published
// files are), and back with CR LF.
inline QStringList RegistrosCnab(const QByteArray& bytes) {
    QStringList l = QString::fromLatin1(bytes).split(u'\n', Qt::SkipEmptyParts);
    for (QString& r : l)
        if (r.endsWith(u'\r')) r.chop(1);
    return l;
}
inline QByteArray JuntaRegistrosCnab(const QStringList& linhas) {
    return (linhas.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toLatin1();
}

struct TituloPagoTeste {
    qint64 sequencia = 0, valor = 0, pago = 0, juros = 0, tarifa = 0;
    QString nossoNumeroTexto;  // as written in the file; empty: the sequence
};

// Paid on 15/04/2024, credited on 16/04/2024.  `alteraTrailer` miscounts the
// trailers' titles and batch records by that much (in a 400 trailer, the
// bank's portfolio count, which need not match the file).
inline QByteArray RetornoCnabTeste(TipoCobranca tipo, bool cnab400, const QVector<TituloPagoTeste>& pagos,
                                   int alteraTrailer = 0) {
    const LayoutCnab& l = *LayoutDoBanco(tipo, cnab400);
    ValoresCnab base;
    base[QStringLiteral("banco")] = CodigoCompensacao(tipo);
    base[QStringLiteral("codigoArquivo")] = QStringLiteral("2");
    base[QStringLiteral("literalArquivo")] = QStringLiteral("RETORNO");
    base[QStringLiteral("operacao")] = QStringLiteral("T");
    base[QStringLiteral("nomeEmpresa")] = QStringLiteral("LOJA MODELO LTDA");
    QStringList linhas;
    auto junta = [&](const QString& reg, ValoresCnab v) {
        if (cnab400) v[QStringLiteral("sequencial")] = QString::number(linhas.size() + 1);
        linhas << MontaRegistroCnab(l, reg, v);
    };
    junta(cnab400 ? QStringLiteral("headerRetorno") : QStringLiteral("header"), base);
    if (!cnab400) junta(QStringLiteral("headerLote"), base);
    int seq = 0;
    for (const TituloPagoTeste& t : pagos) {
        ValoresCnab v = base;
        v[QStringLiteral("nossoNumero")] =
            t.nossoNumeroTexto.isEmpty() ? QString::number(t.sequencia) : t.nossoNumeroTexto;
        v[QStringLiteral("ocorrencia")] = QStringLiteral("06");
        v[QStringLiteral("valor")] = QString::number(t.valor);
        v[QStringLiteral("valorPago")] = QString::number(t.pago);
        v[QStringLiteral("jurosPagos")] = QString::number(t.juros);
        v[QStringLiteral("tarifa")] = QString::number(t.tarifa);
        v[QStringLiteral("dataOcorrencia")] = cnab400 ? QStringLiteral("150424") : QStringLiteral("15042024");
        v[QStringLiteral("dataCredito")] = cnab400 ? QStringLiteral("160424") : QStringLiteral("16042024");
        v[QStringLiteral("dataCreditoAMD")] = QStringLiteral("20240416");
        if (cnab400) {
            junta(QStringLiteral("detalheRetorno"), v);
        } else {
            v[QStringLiteral("sequencial")] = QString::number(++seq);
            junta(QStringLiteral("T"), v);
            v[QStringLiteral("sequencial")] = QString::number(++seq);
            junta(QStringLiteral("U"), v);
        }
    }
    base[QStringLiteral("qtdeTitulos")] = QString::number(pagos.size() + alteraTrailer);
    base[QStringLiteral("qtdeCobranca")] = QString::number(pagos.size() + alteraTrailer);
    base[QStringLiteral("qtdeRegistrosLote")] = QString::number(seq + 2 + alteraTrailer);
    base[QStringLiteral("qtdeRegistros")] = QString::number(seq + 4);
    if (cnab400) {
        junta(QStringLiteral("trailerRetorno"), base);
    } else {
        junta(QStringLiteral("trailerLote"), base);
        junta(QStringLiteral("trailer"), base);
    }
    return (linhas.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toLatin1();
}
