#include "finance/CobrancaImpressao.h"

#include "core/Conversoes.h"
#include "core/Datas.h"
#include "core/Proceda.h"
#include "core/Sql.h"
#include "finance/CobrancaArquivos.h"
#include "platform/db/Conexao.h"
#include "platform/db/Consulta.h"

#include <QStringList>

namespace {

Conexao& rede() { return FormProceda->ZelvarRede; }
Conexao& tmp() { return FormProceda->Tmp; }

QString Data(const QVariant& v) {
    const QDate d = v.toDate();
    return d.isValid() ? DataSql(DataParaTexto(d)) : QStringLiteral("null");
}

}  // namespace

int MontaListagemSintetica(const TCobrancaArquivos& m) {
    ExecutaSql(QStringLiteral("delete from recpagtp"), &tmp());
    const Consulta& q = m.RecPag;
    if (!q.ativo()) return 0;
    const QStringList marcas = m.Marcas();
    const auto col = [&](const char* nome) { return q.indiceCampo(QString::fromLatin1(nome)); };
    const int cRecno = col("recno"), cEmpresa = col("empresa"), cCliente = col("cliente"), cDoc = col("documento"),
              cEmissao = col("datadocumento"), cVenc = col("datavencimento"), cValor = col("valorprevisto"),
              cNumero = col("numerodocumento"), cForma = col("formapagamento");
    int linhas = 0;
    for (int i = 0; i < q.totalRegistros(); ++i) {
        if (!marcas.isEmpty() && !marcas.contains(q.valorNaLinha(i, cRecno).toString())) continue;
        const QString cliente = q.valorNaLinha(i, cCliente).toString();
        QString telefone;
        Consulta c(&rede());
        c.setSql(QStringLiteral("select fonecomercial,foneresidencial from cliente where fantasia=") + Aspas(cliente));
        if (c.abre() && !c.vazio())
            telefone = c.campo(0).comoTextoSql().trimmed().isEmpty() ? c.campo(1).comoTextoSql() : c.campo(0).comoTextoSql();
        if (ExecutaSql(QStringLiteral("insert into recpagtp (empresa,cliente,documento,datadocumento,datavencimento,valorprevisto,"
                                      "telefone,numerodocumento,formapagamento)  values (") +
                           QStringList{Aspas(q.valorNaLinha(i, cEmpresa).toString()), Aspas(cliente),
                                       Aspas(q.valorNaLinha(i, cDoc).toString()), Data(q.valorNaLinha(i, cEmissao)),
                                       Data(q.valorNaLinha(i, cVenc)), FloatSql(q.valorNaLinha(i, cValor).toDouble()),
                                       Aspas(telefone), Aspas(q.valorNaLinha(i, cNumero).toString()),
                                       Aspas(q.valorNaLinha(i, cForma).toString())}
                               .join(u',') +
                           u')',
                       &tmp()))
            ++linhas;
    }
    return linhas;
}

Dinheiro MontaLinhasCarta(const TCobrancaArquivos& m) {
    ExecutaSql(QStringLiteral("delete from parcela"), &tmp());
    Dinheiro total;
    const Consulta& q = m.RecPag;
    if (!q.ativo()) return total;
    const auto col = [&](const char* nome) { return q.indiceCampo(QString::fromLatin1(nome)); };
    const int cDoc = col("documento"), cForma = col("formapagamento"), cVenc = col("datavencimento"),
              cValor = col("valorprevisto"), cNumero = col("numerodocumento");
    for (int i = 0; i < q.totalRegistros(); ++i) {
        const Dinheiro v = Dinheiro::deTextoSql(q.valorNaLinha(i, cValor).toString()).value_or(Dinheiro());
        if (ExecutaSql(QStringLiteral("insert into parcela (Documento,Banco,Vencimento,Valor,Cheque) values (") +
                           QStringList{Aspas(q.valorNaLinha(i, cDoc).toString()), Aspas(q.valorNaLinha(i, cForma).toString()),
                                       Data(q.valorNaLinha(i, cVenc)), Aspas(v.textoSql()),
                                       Aspas(q.valorNaLinha(i, cNumero).toString().left(10))}
                               .join(u',') +
                           u')',
                       &tmp()))
            total += v;
    }
    return total;
}

QString CpfCnpjRecibo(const QString& cpf, const QString& cgc) {
    return cpf.trimmed().isEmpty() || cpf == u".   .  -" ? cgc : cpf;
}
