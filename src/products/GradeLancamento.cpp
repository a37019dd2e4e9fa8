/*
 * Spreads the quantity of one document line over the product's grid variants, using a temporary
 * table as the working copy. abre creates and fills that table and must come first, because the
 * other steps build their SQL from its name. gravaLinha and excluiLinha change the copy, and
 * recalcula then refreshes restante_, which the checks and the closing step read. efetiva replaces
 * the stored rows by the working ones in one unit. fecha drops the table and hands back
 * resultado_: the line id, or "0" when the work was given up.
 */
#include "products/GradeLancamento.h"

#include "common/Contadores.h"
#include "common/RotinasSql.h"
#include "core/Conversoes.h"
#include "core/Globais.h"
#include "core/Mensagem.h"
#include "core/Proceda.h"
#include "core/Sql.h"
#include "platform/db/Consulta.h"
#include "platform/db/Transacao.h"
#include "schema/CarregaConfiguracao.h"

#include <QLocale>

namespace {

Conexao& rede() { return FormProceda->ZelvarRede; }

const QString Titulo = QStringLiteral("Atenção  !!!");

void aviso(const QString& texto) { Mensagem(UsuarioLogado + texto, Titulo, QStringLiteral("OK")); }

// Serves the temporary table and the machine's scratch copy. Writes to the stored grademovimento
// go through ExecutaSql in efetiva instead.
[[nodiscard]] bool executa(const QString& sql) { return ExecutaSqlSemReplicacao(sql, &rede(), true, true); }

// The columns the window copies, the key left to the working table.
const QString Colunas = QStringLiteral("empresa,numero,maquina,codigo,id_vendadet,id_grade,tipo,qtde");

// An empty text is contained in any text, so without the first test a missing type would count as
// a match.
bool tipoEm(const QString& tipo, const QString& conjunto) { return !tipo.isEmpty() && conjunto.contains(tipo); }

}  // namespace

// Covers a window destroyed without fecha; after fecha the flag is down and this does nothing.
LancamentoGrade::~LancamentoGrade() { descartaTrabalho(); }

QString LancamentoGrade::PalavraTipo(const QString& tipo) {
    static const QHash<QString, QString> palavras{
        {QStringLiteral("0"), QStringLiteral("Serviço")},
        {QStringLiteral("A"), QStringLiteral("Venda Consignada")},
        {QStringLiteral("M"), QStringLiteral("Grade saída")},
        {QStringLiteral("P"), QStringLiteral("Perda")},
        {QStringLiteral("1"), QStringLiteral("Venda")},
        {QStringLiteral("2"), QStringLiteral("Compra")},
        {QStringLiteral("5"), QStringLiteral("Saída Interna")},
        {QStringLiteral("F"), QStringLiteral("Compra Consignada")},
        {QStringLiteral("8"), QStringLiteral("Devolução Fornecedor")},
        {QStringLiteral("4"), QStringLiteral("Entrada Interna")},
        {QStringLiteral("U"), QStringLiteral("Consumo")},
        {QStringLiteral("7"), QStringLiteral("Devolução Cliente")},
        {QStringLiteral("6"), QStringLiteral("Pedido Cliente")},
        {QStringLiteral("3"), QStringLiteral("Orçamento")},
    };
    // An unknown type gives an empty text, which titulo shows as empty brackets.
    return palavras.value(tipo);
}

// Trimming serves the test alone: a title made of blanks counts as not configured, any other is
// returned as it was typed.
QString LancamentoGrade::TituloDescricao1() {
    return ConfigGlobal.TiTuloGrade1.trimmed().isEmpty() ? QStringLiteral("Descrição 1 - configure") : ConfigGlobal.TiTuloGrade1;
}

QString LancamentoGrade::TituloDescricao2() {
    return ConfigGlobal.TiTuloGrade2.trimmed().isEmpty() ? QStringLiteral("Descrição 2 - configure") : ConfigGlobal.TiTuloGrade2;
}

// With a database named loja and machine 3, an adjustment uses lojatmp.grademovimento3. abre reads
// from this table and efetiva writes back to it, so both follow the same origin.
QString LancamentoGrade::tabelaGrade() const {
    // An adjustment's rows wait in this machine's scratch copy until the
    // adjustment itself is saved.
    if (origem_ == u"ajuste") return rede().banco() + QStringLiteral("tmp.grademovimento") + NumeroMaquina;
    return QStringLiteral("grademovimento");
}

bool LancamentoGrade::abre(const QString& idLinha, const QString& codigo, const QString& empresa, const QString& numero,
                           const QString& qtde, const QString& tipo, const QString& origem) {
    codigo_ = codigo;
    empresa_ = empresa;
    numero_ = numero;
    origem_ = origem;
    tipo_ = tipo;
    // Types 0 and 3 have their lines in osdet, the others in vendadet. The table matters for new
    // lines, whose id is predicted from it.
    tabelaDetalhe_ = (tipo == u"0" || tipo == u"3") ? QStringLiteral("osdet") : QStringLiteral("vendadet");
    solicitado_ = TextoParaFloat(qtde);
    // An adjustment may arrive as a negative quantity. The distribution counts upwards, so -5 is
    // spread as 5.
    if (origem == u"ajuste" && solicitado_ < 0) solicitado_ = -solicitado_;

    QString ip;
    for (QChar c : IpMicro)
        if (c.isDigit()) ip += c;
    tabela_ = QStringLiteral("gradetmp") + ip;
    // descartaTrabalho returns at once unless the flag is up. It is raised to let a leftover table
    // of the same name be dropped, which lowers it again, hence the second assignment after the
    // call.
    aberta_ = true;
    descartaTrabalho();
    aberta_ = true;
    // Shown by the executor: the window then works on what the table holds,
    // and the caller is told the rows are not all there.
    bool ok = executa(QStringLiteral("create temporary table ") + tabela_ + QStringLiteral(" like grademovimento"));
    if (!idLinha.trimmed().isEmpty()) {
        nova_ = false;
        idLinha_ = idLinha.trimmed();
        // The rows are picked by product code, document number and, when given, company; the line
        // id takes no part. efetiva deletes by the same condition.
        QString condicao = QStringLiteral(" where codigo=") + Aspas(codigo) + QStringLiteral(" and numero=") + Aspas(numero);
        if (!empresa.trimmed().isEmpty()) condicao += QStringLiteral(" and empresa=") + Aspas(empresa);
        ok = ok &&
             executa(QStringLiteral("insert into ") + tabela_ + u'(' + Colunas + QStringLiteral(") select ") + Colunas +
                     QStringLiteral(" from ") + tabelaGrade() + condicao + QStringLiteral(" order by recno"));
    } else {
        nova_ = true;
        // A predicted id: with 41 as the last value, the new line is taken to be 42. efetiva
        // checks it again before writing.
        idLinha_ = QString::number(UltimoValorCampo(tabelaDetalhe_, QStringLiteral("rede"), QString()) + 1);
    }
    resultado_ = idLinha_;

    Consulta p(&rede());
    AbreSql(p, rede(), QStringLiteral("select recno,descricao from estoque where codigo=") + Aspas(codigo) +
                           QStringLiteral(" and empresa=") + Aspas(empresa));
    if (p.ativo() && !p.vazio()) {
        idEstoque_ = p.campo(u"recno").comoTexto();
        descricao_ = p.campo(u"descricao").comoTexto();
    }
    Consulta g(&rede());
    AbreSql(g, rede(), QStringLiteral("select id_gradedesc2 from grade where id_estoque=") + Aspas(idEstoque_) +
                           QStringLiteral(" order by recno limit 1"));
    // False just when the first grid row exists and has no second description. A product without
    // grid rows, or a failed read, leaves it true.
    segundaDescricao_ = !(g.ativo() && !g.vazio() && g.campo(0).comoTexto().trimmed().isEmpty());
    recalcula();
    return ok;
}

QString LancamentoGrade::titulo() const {
    return QStringLiteral(" [") + PalavraTipo(tipo_) + QStringLiteral("] Ditribuição da grade de ") + descricao_;
}

QList<CelulaSaldoGrade> LancamentoGrade::celulas() const { return CelulasSaldoGrade(idEstoque_); }

QList<LinhaGradeTrabalho> LancamentoGrade::linhas() const {
    QList<LinhaGradeTrabalho> r;
    Consulta q(&rede());
    // Left joins keep a working row in the list even when its variant or description no longer
    // exists. It still counts in the sum of recalcula, so the user has to be able to see it.
    if (!AbreSql(q, rede(),
                 QStringLiteral("select t.recno,t.id_grade,gradedesc1.gradedesc1,gradedesc2.gradedesc2,t.qtde from ") + tabela_ +
                     QStringLiteral(" t left join grade on grade.recno=t.id_grade left join gradedesc1 on "
                                    "gradedesc1.recno=grade.id_gradedesc1 left join gradedesc2 on "
                                    "gradedesc2.recno=grade.id_gradedesc2 order by t.recno")) ||
        !q.ativo())
        return r;
    // The fields are read by place, so the column order of the select and the member order of
    // LinhaGradeTrabalho belong together.
    for (q.primeiro(); !q.eof(); q.proximo())
        r << LinhaGradeTrabalho{q.campo(0).comoTexto(), q.campo(1).comoTexto(), q.campo(2).comoTexto(),
                                q.campo(3).comoTexto(), q.campo(4).comoReal()};
    return r;
}

double LancamentoGrade::recalcula() {
    // With 10 requested and rows of 4 and 3, 3 remain; a negative result means too much was
    // placed. The snap to zero below matters because podeTomarCelula and fecha compare with
    // exactly 0.
    restante_ = solicitado_ - SomaCampo(tabela_, QStringLiteral("qtde"), QString(), QStringLiteral("rede"));
    // What the sum of a few doubles leaves behind is not a quantity.
    if (qAbs(restante_) < 0.00005) restante_ = 0;
    return restante_;
}

QString LancamentoGrade::textoRestante() const {
    QLocale br(QLocale::Portuguese, QLocale::Brazil);
    // 1234.5 is shown as 1234,5, without a thousands point.
    br.setNumberOptions(QLocale::OmitGroupSeparator);
    return br.toString(restante_, 'g', 15);
}

bool LancamentoGrade::podeTomarCelula(const QString& idGrade) const {
    // One working row per variant: a second pick is refused, and the user changes the quantity of
    // the existing row instead.
    if (ExisteLinha(QStringLiteral("select recno from ") + tabela_ + QStringLiteral(" where id_grade=") + Aspas(idGrade)) ==
        Existencia::Sim) {
        aviso(QStringLiteral(", já existe essa grade lançada altere a quantidade ou lance outra !!!"));
        return false;
    }
    if (restante_ == 0) {
        aviso(QStringLiteral(", não existe quantidade alguma para ser transferida !!!"));
        return false;
    }
    return true;
}

bool LancamentoGrade::aceitaQtde(double v, double anterior) const {
    // The growth of the row is measured against the remainder, with the same tolerance recalcula
    // uses. With nothing left, raising a row from 4 to 5 is refused, as 1 is more than 0, while
    // lowering it from 4 to 3 passes.
    const double r = restante_;
    if (v - anterior > r + 0.00005 || (v > r + 0.00005 && r > 0)) {
        aviso(QStringLiteral(", quantidade solicitada maior que a definida para distribuir !!!"));
        return false;
    }
    if (v < 0) {
        aviso(QStringLiteral(", não é permitido valores negativos !!!"));
        return false;
    }
    return true;
}

// An empty recno means a new row, any other the row to change. True means that the row is stored
// and the remainder is up to date.
bool LancamentoGrade::gravaLinha(const QString& recno, const QString& idGrade, double qtde) {
    if (recno.isEmpty()) {
        if (!ConfigGlobal.EstoqueNegativo && tipoEm(tipo_, QStringLiteral("0158AP6U"))) {
            // Starts at zero, so a variant missing from the balance cells has nothing available
            // and any positive quantity is refused. With a balance of 3, a quantity of 4 is
            // refused and 3 passes.
            qint64 saldo = 0;
            for (const auto& c : celulas())
                if (c.recno == idGrade) saldo = c.saldo;
            if (qtde > double(saldo)) {
                aviso(QStringLiteral(", quantidade solicitada maior que a disponível !!!"));
                return false;
            }
        }
        if (!executa(QStringLiteral("insert into ") + tabela_ +
                     QStringLiteral(" (id_vendadet,id_grade,tipo,qtde,codigo,empresa,numero,maquina) values (") +
                     Aspas(idLinha_) + u',' + Aspas(idGrade) + u',' + Aspas(tipo_) + u',' + FloatSql(qtde) + u',' +
                     Aspas(codigo_) + u',' + Aspas(empresa_) + u',' + Aspas(numero_) + u',' + Aspas(NumeroMaquina) +
                     u')'))
            return false;  // shown by the executor
    } else if (!executa(QStringLiteral("update ") + tabela_ + QStringLiteral(" set qtde=") + FloatSql(qtde) +
                        QStringLiteral(" where recno=") + Aspas(recno))) {
        return false;  // shown by the executor
    }
    recalcula();
    return true;
}

bool LancamentoGrade::excluiLinha(const QString& recno) {
    // Shown by the executor; the remainder is computed from what is stored.
    const bool ok = executa(QStringLiteral("delete from ") + tabela_ + QStringLiteral(" where recno=") + Aspas(recno));
    recalcula();
    return ok;
}

// Asks, then moves the working rows to their destination in one unit. The remainder is not tested
// here, so the caller should offer this step once restante_ is 0, as the question tells the user.
bool LancamentoGrade::efetiva() {
    if (Mensagem(UsuarioLogado + QStringLiteral(", ja foram distribuídos todos os itens deseja concluir a operação ?"),
                 QStringLiteral("Responda-me"), QStringLiteral("?")) != u"SIM")
        return false;
    const QString destino = tabelaGrade();
    bool ok = false;
    QString falha;
    {
        VigiaFalhasSql vigia;
        Transacao t(rede());
        // If 42 was predicted but 42 and 43 are taken by now, the line moves on to 44. The rows
        // already carry the old id, so all of them are stamped again.
        if (nova_) {
            // Another workstation may have taken the predicted id meanwhile.
            while (ExisteLinha(QStringLiteral("select recno from ") + tabelaDetalhe_ + QStringLiteral(" where recno=") +
                               Aspas(idLinha_)) == Existencia::Sim)
                idLinha_ = QString::number(UltimoValorCampo(tabelaDetalhe_, QStringLiteral("rede"), QString()) + 1);
            // Inside the unit: the watch counts a refusal and the unit is given up below.
            static_cast<void>(executa(QStringLiteral("update ") + tabela_ + QStringLiteral(" set id_vendadet=") +
                                      Aspas(idLinha_) + QStringLiteral(", tipo=") + Aspas(tipo_)));
        } else {
            // Must stay the same as the condition in abre: what was copied out is what is removed
            // here. A wider one would delete rows that the working table never held, a narrower
            // one would leave duplicates beside the new rows.
            QString condicao = QStringLiteral(" where codigo=") + Aspas(codigo_) + QStringLiteral(" and numero=") + Aspas(numero_);
            if (!empresa_.trimmed().isEmpty()) condicao += QStringLiteral(" and empresa=") + Aspas(empresa_);
            const QString apaga = QStringLiteral("delete from ") + destino + condicao;
            // Inside the unit: the watch counts a refusal and the unit is given up below.
            if (origem_ == u"ajuste")
                static_cast<void>(executa(apaga));
            else (void)ExecutaSql(apaga, &rede(), true);
        }
        // The delete above has to run first, or it would remove the new rows too. recno is left
        // out, and the document's keys come from the members rather than from the working rows.
        const QString insere = QStringLiteral("insert into ") + destino +
                               QStringLiteral(
                                   " (id_vendadet,id_grade,tipo,qtde,codigo,empresa,numero,maquina) select "
                                   "id_vendadet,id_grade,tipo,qtde,") +
                               Aspas(codigo_) + u',' + Aspas(empresa_) + u',' + Aspas(numero_) + u',' +
                               Aspas(NumeroMaquina) + QStringLiteral(" from ") + tabela_;
        // As above: counted by the watch.
        if (origem_ == u"ajuste")
            static_cast<void>(executa(insere));
        else (void)ExecutaSql(insere, &rede(), true);
        ok = vigia.falhas() == 0;
        // A refused confirmation makes the result false as well; the message below appears when
        // the watch counted a failure.
        if (ok) ok = t.confirma();
        else t.desfaz();
        if (!ok && vigia.falhas() > 0) falha = vigia.erro();
    }
    // Told once the guard has gone: the unit is over, whatever the answer.
    if (!falha.isEmpty())
        Mensagem(UsuarioLogado + QStringLiteral(", a grade não foi gravada: ") + falha, Titulo, QStringLiteral("ERRO"));
    if (!ok) return false;
    // Tells fecha to keep the result even on Esc. The id is handed over again because the loop
    // above may have changed it.
    efetivada_ = true;
    resultado_ = idLinha_;
    return true;
}

QString LancamentoGrade::fecha(bool esc) {
    // A repeated call gives the same answer and does not ask or drop anything again.
    if (!aberta_) return resultado_;
    recalcula();
    // Work is given up when something remains or the user pressed Esc, unless it was already saved
    // or the window came from "estoque". The "0" lets the caller tell this from a line id.
    if ((restante_ != 0 || esc) && origem_ != u"estoque" && !efetivada_) {
        Mensagem(UsuarioLogado + QStringLiteral(", a transação não foi concluída a operação anterior será abortada !!!"), Titulo,
                 QStringLiteral("OK"));
        resultado_ = QStringLiteral("0");
    }
    descartaTrabalho();
    return resultado_;
}

void LancamentoGrade::descartaTrabalho() {
    // rede() goes through FormProceda, so without it there is no connection to drop the table on.
    if (!aberta_ || tabela_.isEmpty() || !FormProceda) return;
    // Clean-up: a temporary table ends with the session anyway.
    (void)ExecutaSqlSemReplicacao(QStringLiteral("drop temporary table if exists ") + tabela_, &rede(), false, true);
    aberta_ = false;
}
