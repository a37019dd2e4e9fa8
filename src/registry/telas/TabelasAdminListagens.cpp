// The print panel's analytic listings of the result centres and of the chart
// of accounts, and the letterhead of a union record's text.

#include "registry/telas/TabelasAdmin.h"

#include "common/RotinasSql.h"
#include "core/Datas.h"
#include "core/Globais.h"
#include "core/Mensagem.h"
#include "core/Proceda.h"
#include "core/Sql.h"
#include "platform/db/Citacao.h"
#include "platform/db/Conexao.h"
#include "platform/db/Consulta.h"
#include "printing/DadosRelatorio.h"
#include "printing/telas/Executores.h"
#include "printing/telas/Genericos.h"
#include "registry/TextoRico.h"

#include <QApplication>
#include <QTableView>
#include <QTextDocument>

namespace {

const char* const ColunasConta =
    "empresa varchar(15),descricao varchar(30),tipox char(1),codigo varchar(20),ativo char(1),dt_alt date,"
    "cod_nat_cc char(1),ind_cta char(1),nivel varchar(5),cod_cta varchar(60),id_planoconta int(11),";
const char* const ColunasCentro =
    "empresap varchar(15),principal varchar(30),codigop varchar(20),tipoxp char(1),ativop char(1),";
const char* const CamposConta[] = {"empresa", "descricao", "tipox", "codigo", "ativo", "dt_alt",
                                   "cod_nat_cc", "ind_cta", "nivel", "cod_cta", "id_planoconta"};
const char* const CamposCentro[] = {"empresap", "principal", "codigop", "tipoxp", "ativop"};

// The row's values for the insert: quoted, the date as an SQL date or null.
QString Valores(const Consulta& q, bool centros) {
    QStringList v;
    auto poe = [&](const char* campo) {
        const Campo f = q.campoSeExiste(QString::fromLatin1(campo));
        const QString t = f.valido() ? f.comoTextoSql() : QString();
        if (QLatin1String(campo) == QLatin1String("dt_alt")) v << (t.isEmpty() ? QStringLiteral("null") : CitaTextoSql(t.left(10)));
        else v << CitaTextoSql(t);
    };
    if (centros)
        for (const char* c : CamposCentro) poe(c);
    for (const char* c : CamposConta) poe(c);
    return v.join(u',');
}

QString Colunas(bool centros) {
    QStringList c;
    if (centros)
        for (const char* n : CamposCentro) c << QString::fromLatin1(n);
    for (const char* n : CamposConta) c << QString::fromLatin1(n);
    return c.join(QStringLiteral(", "));
}

// The plain text of a stored word-processor text: RTF reduced to its text,
// HTML to its text, anything else as it is.
QString TextoSimples(const QString& conteudo) {
    if (ConteudoHtml(conteudo)) {
        QTextDocument d;
        d.setHtml(conteudo);
        return d.toPlainText();
    }
    return TextoSimplesRico(conteudo);
}

}  // namespace

bool TTabelasAdmin::ListagemAnalitica(bool centros, const QString& tipo) {
    if (!consulta_) return true;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const QString t = NomeTabelaTmp();
    // Each failure below is shown by the executor; a listing missing lines is
    // not printed.
    if (!ExecutaSql(QStringLiteral("create table ") + t + u'(' +
                    (centros ? QString::fromLatin1(ColunasCentro) : QString()) + QString::fromLatin1(ColunasConta) +
                    QStringLiteral("recno int(11) NOT NULL auto_increment,primary key (recno),INDEX NewIndex (empresa, "
                                   "codigo))"))) {
        QApplication::restoreOverrideCursor();
        return false;
    }
    bool ok = true;
    Conexao& rede = FormProceda->ZelvarRede;
    const QString insert = QStringLiteral("INSERT INTO ") + t + u'(' + Colunas(centros) + QStringLiteral(")  VALUES (");
    for (consulta_->primeiro(); ok && !consulta_->eof(); consulta_->proximo()) {
        if (centros) {
            const Campo id = consulta_->campoSeExiste(u"id_centroresultado");
            Consulta q(&rede);
            q.setSql(QStringLiteral(
                         "select (ccustop.empresa) empresap, prisec.principal, (ccustop.codigo) codigop, (ccustop.tipox) "
                         "tipoxp, (ccustop.ativo) ativop, (ccustos.empresa) empresa, ccustos.descricao, ccustos.tipox, "
                         "ccustos.codigo, ccustos.dt_alt,ccustos.ativo, ccustos.cod_nat_cc, ccustos.ind_cta, "
                         "ccustos.nivel, ccustos.cod_cta, ccustos.id_planoconta from prisec inner join ccustos on "
                         "ccustos.id_planoconta=prisec.id_planoconta inner join ccustop on "
                         "ccustop.id_centroresultado=prisec.id_centroresultado where prisec.id_centroresultado=") +
                     CitaTextoSql(id.valido() ? id.comoTextoSql() : QString()));
            if (!q.abre()) continue;
            for (q.primeiro(); ok && !q.eof(); q.proximo()) ok = ExecutaSql(insert + Valores(q, true) + u')');
        } else {
            ok = ExecutaSql(insert + Valores(*consulta_, false) + u')');
            QApplication::processEvents();
        }
    }
    consulta_->primeiro();
    QApplication::restoreOverrideCursor();
    if (!ok) {
        // Clean-up of the half-filled scratch table; one left behind has a
        // name no other listing takes.
        (void)ExecutaSql(QStringLiteral("drop table ") + t);
        return false;
    }
    AtivaDbFrp(QStringLiteral("1"));
    Consulta* zq = DbFrp() ? DbFrp()->Zq(1) : nullptr;
    if (zq) AbreSql(*zq, rede, QStringLiteral("select * from ") + t + QStringLiteral(" order by codigo"));
    if (!zq || !zq->ativo() || zq->vazio()) {
        AtivaDbFrp(QStringLiteral("0"));
        // Clean-up: a scratch table left behind has a name no other listing takes.
        (void)ExecutaSql(QStringLiteral("drop table ") + t);
        Mensagem(QStringLiteral("Não foi encontrado registro para os dados informados!!!)"), QStringLiteral("Atenção"),
                 QStringLiteral("ERRO"));
        return true;
    }
    const QString modelo = centros ? QStringLiteral("centroresultadoanalitica-17012017")
                                   : QStringLiteral("planofinanceiroanalitica-17012017");
    if (executaModelo) executaModelo(modelo, tipo);
    else ImprimeFastReport(modelo, FormProceda->NomeEmpresa, TituloTabela, tipo, Grid1, QStringLiteral("S"), QString(), 1);
    AtivaDbFrp(QStringLiteral("0"));
    // Clean-up: a scratch table left behind has a name no other listing takes.
    (void)ExecutaSql(QStringLiteral("drop table ") + t);
    // The grid's display comes back with the template's preview closed.
    consulta_->habilitaControles();
    return true;
}

void TTabelasAdmin::PapelTimbrado() {
    if (!consulta_) return;
    // Occupational safety keeps its letter on word page 2.
    const QString coluna = consulta_->nome() == u"SindicatoDsst" ? ColunasWord[1] : ColunasWord[0];
    const Campo f = coluna.isEmpty() ? Campo() : consulta_->campoSeExiste(coluna);
    auto* p = new TPapelTimbrado;
    p->RlTexto = TextoSimples(f.valido() ? f.comoTexto() : QString()).split(u'\n');
    if (executaTimbrado) executaTimbrado(p);
    else VisualizarRelatorioFortes(p, p->relatorio, QString(), true, QStringLiteral("V"), 1, QStringLiteral("N"), QString());
    consulta_->habilitaControles();
}
