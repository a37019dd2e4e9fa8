// A line save's totalling takes the header row, the lines' sum and the saved
// line's row from the taxes' read of the document instead of reading them
// again: the header, its taxes and the line list end as the server holds them.

#include "RegrasLinhaTeste.h"
#include "movement/ImpostosItens.h"

#include <QRegularExpression>

namespace {

// Every server column of the current row (or of every row) of a dataset, as text.
QStringList linhasComoTexto(const Consulta& q, bool todas) {
    QStringList saida;
    const int de = todas ? 0 : q.posicaoAtual(), ate = todas ? q.totalRegistros() : q.posicaoAtual() + 1;
    for (int p = de; p < ate; ++p) {
        QStringList colunas;
        for (int i = 0; i < q.quantidadeCampos(); ++i)
            if (!q.campo(i).calculado())
                colunas << q.campo(i).nome() + u'=' +
                               (q.valorNaLinha(p, i).isNull() ? QStringLiteral("<null>") : q.textoNaLinha(p, i));
        saida << colunas.join(u'|');
    }
    return saida;
}

class LeituraTotaisTeste : public RegrasLinhaTeste {
protected:
    void SetUp() override {
        RegrasLinhaTeste::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        sql(QStringLiteral("insert into tributo (codigo, tipotributo) values ('000','T')"));
    }
    // The list's rows, or the header's current row, as a read of the server gives them.
    void comoNoServidor(const Consulta& lista, const QString& sqlServidor, bool todas) {
        Consulta lida(&rede());
        ASSERT_TRUE(AbreSql(lida, rede(), sqlServidor));
        EXPECT_EQ(linhasComoTexto(lista, todas), linhasComoTexto(lida, true)) << sqlServidor.toStdString();
    }
    QString icmsCabecalho(const QString& recno) {
        return valor(QStringLiteral("select concat_ws('|',coalesce(ValorBCIcms,'null'),coalesce(ValorIcms,'null'),"
                                    "coalesce(ValorBCIcmsST,'null'),coalesce(ValorIcmsST,'null')) from venda where recno=") +
                     recno);
    }
};

// Lines of 10 each, under 18 % ICMS or none, with what was stored before
// the saves: a line under ICMS-ST of 10 % over 200, header taxes gone stale
// (the taxes write the header after their read), another header of the
// same number (the taxes read the headers apart and the totalling reads its
// own row).  A line whose taxes are written after its row was read has the
// list read again; one without taxes is taken from the read.
TEST_F(LeituraTotaisTeste, TheTotallingTakesTheTaxReadsRowsAndEndsAsStored) {
    struct Caso {
        const char* numero;
        bool simples;
        QStringList preparo;
        bool outroCabecalho;
        QStringList quantidades;
        bool tributada;
        bool listaRelida;
        const char* total;
        const char* icms;
    };
    const Caso casos[] = {
        {"VN-UM", false, {}, false, {"3"}, true, true, "30.0000", "30.0000|5.4000|0.0000|0.0000"},
        {"VN-VARIAS", false, {}, false, {"3", "2", "1"}, true, true, "60.0000", "60.0000|10.8000|0.0000|0.0000"},
        {"VN-ST", false, {"insert into vendadet (empresa,numero,maquina,codigo,tipo,qtde,precovenda,total,sittrib,icmssubstituicao) "
                          "values ('LOJA','VN-ST','a3','P1','1',20,10,200,'10',10)"},
         false, {"3"}, true, true, "250.0000", "30.0000|5.4000|200.0000|20.0000"},
        {"VN-SIMPLES", true, {"update venda set ValorIcms=7 where numero='VN-SIMPLES'"}, false, {"3", "2"}, true, true, "50.0000",
         "null|null|null|null"},
        {"VN-SEM", false, {"update venda set ValorIcms=7 where numero='VN-SEM'"}, false, {"3", "2"}, false, false, "50.0000",
         "null|null|null|null"},
        {"VN-DOIS", false, {}, true, {"3", "2"}, true, true, "50.0000", "50.0000|9.0000|0.0000|0.0000"},
    };
    for (const Caso& c : casos) {
        const QString numero = QLatin1String(c.numero);
        SCOPED_TRACE(c.numero);
        opcaoEmpresa("empresasimplesnacional", c.simples);
        documento(u"Venda", numero);
        for (const QString& p : c.preparo) sql(p);
        if (c.outroCabecalho)
            sql(QStringLiteral("insert into venda (empresa,numero,maquina,tipo,cliente,data) values ('LOJA','%1','b7','1','JOAO',curdate())")
                    .arg(numero));
        ASSERT_TRUE(AbreSql(arq_->Venda, rede(), QStringLiteral("select * from venda where numero=") + Aspas(numero) +
                                                     QStringLiteral(" and maquina='a3'")));
        const QString recno = arq_->Venda.campo(u"recno").comoTexto();
        const QString sqlLista = QStringLiteral("select * from vendadet where numero=") + Aspas(numero) +
                                 QStringLiteral(" and empresa='LOJA' order by recno");
        ASSERT_TRUE(AbreSql(linhas(), rede(), sqlLista));
        for (const QString& qtde : c.quantidades) {
            QStringList enviados;
            rede().setObservador([&](const QString& s) { enviados << s; });
            novaLinha(QStringLiteral("P1"), qtde);
            if (c.tributada) {
                linhas().campo(u"Icms").defineReal(18);
                linhas().campo(u"sittrib").define(QStringLiteral("000"));
                linhas().campo(u"tipotributo").define(QStringLiteral("T"));
            }
            grava();
            rede().setObservador({});
            ASSERT_EQ(linhas().estado(), EstadoConsulta::Navegacao) << apresentador_.textos().join(u'|').toStdString();
            // The header's own read is sent only when the taxes could not bring it.
            EXPECT_EQ(enviados.filter(QRegularExpression(QStringLiteral("^select h\\.\\*"))).size(), c.outroCabecalho ? 1 : 0);
            EXPECT_EQ(enviados.contains(sqlLista), c.listaRelida);
            comoNoServidor(arq_->Venda, QStringLiteral("select * from venda where recno=") + recno, false);
            comoNoServidor(linhas(), sqlLista, true);
        }
        EXPECT_EQ(valor(QStringLiteral("select total from venda where recno=") + recno), QLatin1String(c.total));
        EXPECT_EQ(icmsCabecalho(recno), QLatin1String(c.icms));
        // What the lines and the header hold is what the taxes give the whole document.
        int escritas = 0;
        rede().setObservador([&](const QString& s) { escritas += s.startsWith(QLatin1String("update")); });
        EXPECT_TRUE(CalcularIcmsItens(QStringLiteral("vendadet"), QStringLiteral("JOAO"), QStringLiteral("LOJA"), numero, QStringLiteral("0"),
                          QStringLiteral("0")));
        rede().setObservador({});
        EXPECT_EQ(escritas, 0);
    }
}

}  // namespace
