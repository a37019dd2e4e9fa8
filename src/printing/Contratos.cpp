/*
 * Offers the contract models, finds the sale a contract refers to and opens the datasets its
 * report prints from. An entry made by EntradasModelos goes back through ModeloDaEntrada to a
 * number from 1 to 4, which Modelo turns into a report name and AbreDados into queries. The
 * document and its company matter to AbreDados for model 4 alone; DocumentoDoCliente can supply
 * both. Database work starts from Rede(), which is null while FormProceda does not exist.
 */
#include "printing/Contratos.h"

#include "core/Conversoes.h"
#include "core/Proceda.h"
#include "core/Sql.h"
#include "platform/db/Citacao.h"
#include "platform/db/Consulta.h"
#include "printing/DadosRelatorio.h"

namespace Contratos {

namespace {

Conexao* Rede() { return FormProceda ? &FormProceda->ZelvarRede : nullptr; }

}  // namespace

QStringList EntradasModelos() {
    // Starts as four empty names, so a missing connection, a failed query or an empty table still
    // gives four entries, each asking for a name.
    QStringList nomes(4);
    if (Rede()) {
        Consulta q(Rede());
        if (AbreSql(q, *Rede(), QStringLiteral("select Contrato1nome,Contrato2nome,Contrato3nome, Contrato4nome from configtavimax limit 0,1")) &&
            q.ativo() && !q.vazio())
            for (int i = 0; i < 4; ++i) nomes[i] = q.campo(i).comoTexto();
    }
    QStringList entradas;
    for (int i = 0; i < 4; ++i)
        entradas << u' ' + QString::number(i + 1) + QStringLiteral(" - ") +
                        (nomes[i].trimmed().isEmpty() ? QStringLiteral(" configure nome") : nomes[i]);
    return entradas;
}

int ModeloDaEntrada(const QString& entrada) {
    for (int i = 1; i <= 4; ++i)
        if (entrada.contains(QString::number(i) + QStringLiteral(" -"))) return i;
    // 0 stands for no model: Modelo then returns an empty name and AbreDados refuses.
    return 0;
}

QString Modelo(int modelo, const QString& tipoCabecalho) {
    switch (modelo) {
    case 1:
        // Only "1" picks the first header; an empty or unknown type gets the second.
        return tipoCabecalho.trimmed() == u"1" ? QStringLiteral("contratocab1-17012017.fr3") : QStringLiteral("contratocab2-17012017.fr3");
    case 2: return QStringLiteral("contrato2-17012017.fr3");
    case 3: return QStringLiteral("contrato3-17012017.fr3");
    case 4: return QStringLiteral("contrato4-17022017.fr3");
    default: return QString();
    }
}

QString TipoDocumento(const QString& cgc) {
    // A CNPJ mask left at zeros is no CNPJ: the customer is a person.
    const QString digitos = SoNumeros(cgc).trimmed();
    // 00.000.000/0000-00 has nothing left once its zeros go and gives CPF; a single other digit is
    // enough for CGC.
    QString semZeros = digitos;
    semZeros.remove(u'0');
    return semZeros.isEmpty() ? QStringLiteral("CPF") : QStringLiteral("CGC");
}

bool ClausulasDefinidas(int modelo) {
    // Model 4 is not looked up, and without a connection the answer is also true, so false is kept
    // for models 1 to 3 whose text comes back blank.
    if (!Rede() || modelo < 1 || modelo > 3) return true;
    const QString n = QString::number(modelo);
    return !ValorSql(QStringLiteral("select ModeloContrato") + n + QStringLiteral(" from configtavimax limit 0,1"), Rede())
                .trimmed()
                .isEmpty();
}

QString UltimoDocumento(const QString& fantasia) {
    if (!Rede()) return QString();
    Consulta q(Rede());
    if (!AbreSql(q, *Rede(),
                 QStringLiteral("select empresa, cliente, numero from venda where  cliente=") + Aspas(fantasia) +
                     QStringLiteral(" order by numero desc limit 1")) ||
        !q.ativo() || q.vazio())
        return QString();
    return q.campo(u"numero").comoTexto();
}

bool DocumentoDoCliente(const QString& numero, const QString& fantasia, QString* numeroAchado, QString* empresa) {
    if (!Rede()) return false;
    Consulta q(Rede());
    if (!AbreSql(q, *Rede(),
                 QStringLiteral("select empresa, cliente, numero from venda where  numero=") + Aspas(numero) +
                     QStringLiteral(" and ") + QStringLiteral(" cliente=") + Aspas(fantasia) +
                     QStringLiteral(" order by numero desc limit 1")) ||
        !q.ativo() || q.vazio())
        return false;
    // Both outputs are optional and are written only on success.
    if (numeroAchado) *numeroAchado = q.campo(u"numero").comoTexto();
    if (empresa) *empresa = q.campo(u"empresa").comoTexto();
    return true;
}

QString ConsultaLogoEmpresa(const QString& empresa) {
    const QString propria = QStringLiteral("select logomarca,empresanomecompleto from empresa where descricao=") + Aspas(empresa);
    if (Rede()) {
        Consulta q(Rede());
        if (AbreSql(q, *Rede(), propria) && q.ativo() && !q.vazio()) {
            // The company's own query is returned only when its logo holds bytes; a missing
            // column, a null or an empty image falls back to configgeral. The result is SQL text,
            // which AbreDados runs again in a report dataset.
            const Campo logo = q.campoSeExiste(QStringLiteral("logomarca"));
            if (logo.valido() && !logo.isNull() && !logo.comoBytes().isEmpty()) return propria;
        }
    }
    return QStringLiteral("select logomarca,empresa from configgeral");
}

bool AbreDados(int modelo, const QString& fantasia, const QString& empresaCliente, const QString& documento,
               const QString& empresaDocumento) {
    TDbFrp* m = DbFrp();
    if (!m || !Rede() || modelo < 1 || modelo > 4) return false;
    const QString n = QString::number(modelo);
    QStringList sql;
    sql << QStringLiteral("select modelocontrato") + n + QStringLiteral(", logocontrato") + n +
               QStringLiteral(", contrato1tipocabecalho from configtavimax limit 0,1")
        << QStringLiteral("select * from cliente where fantasia=") + Aspas(fantasia);
    // Position in the list decides the dataset: 1 is the configuration, 2 the customer and, for
    // models 1 to 3, 3 the logo. Model 4 fills 3 with the items, 4 with the instalments and 5 with
    // the company.
    if (modelo < 4) {
        sql << ConsultaLogoEmpresa(empresaCliente);
    } else {
        sql << QStringLiteral("select * from vendadet where Empresa=") + Aspas(empresaDocumento) + QStringLiteral(" and numero= ") +
                   Aspas(documento)
            // The document's own instalments ("numero-F01"), never those of a
            // longer number that merely begins the same way.
            << QStringLiteral("select * from recpag where Empresa=") + Aspas(empresaDocumento) + QStringLiteral(" and (documento=") +
                   Aspas(documento) + QStringLiteral(" or documento like ") + LikePrefixo(documento + u'-') +
                   QStringLiteral(") and cliente=") + Aspas(fantasia) + QStringLiteral(" order by datavencimento")
            << QStringLiteral("select * from empresa where descricao=") + Aspas(empresaDocumento);
    }
    bool ok = true;
    for (int i = 0; i < sql.size(); ++i) {
        Consulta* q = m->Zq(i + 1);
        q->setSql(sql[i]);
        // abre() stands before `&& ok` so that the remaining datasets are still opened after one
        // fails.
        ok = q->abre() && ok;
    }
    return ok;
}

}  // namespace Contratos
