/*
 * Replaces the grid rows of the listed products inside one transaction. CriarGradeAuto asks its
 * questions first and gathers the combinations as pairs of record numbers. It then walks the
 * product list twice: the first pass notes the combinations that movements use and deletes the
 * other rows, the second inserts what is missing. A failure watch spans both passes, and its count
 * decides between undoing and confirming. The cursor of the caller's query is moved on the way and
 * stands on the first product after a success.
 */
#include "products/GeradorGrade.h"

#include "core/Conversoes.h"
#include "core/Globais.h"
#include "core/Mensagem.h"
#include "core/Proceda.h"
#include "core/RegistroLog.h"
#include "core/RotinasTexto.h"
#include "core/Sql.h"
#include "platform/db/Consulta.h"
#include "platform/db/Transacao.h"

#include <QHash>
#include <QSet>

#include <utility>

namespace {

Conexao& rede() { return FormProceda->ZelvarRede; }

// Relies on the table having a column of its own name, as with gradedesc1.gradedesc1.
QString recnoDe(const QString& tabela, const QString& valor) {
    return ValorSql(QStringLiteral("select recno from ") + tabela + QStringLiteral(" where ") + tabela + u'=' + Aspas(valor));
}

const QString PerguntaApagar = QStringLiteral(
    ", será apagado o arquivo de grade associado aos itens selecionados na tela de estoque e criado um novo com as "
    "combinações possivéis dos arquivos GRADEDESC1 e GRADEDESC2, para cada item em foco deseja continuar?");

// Just the answer "SIM" counts as consent; any other result refuses.
bool pergunta(const QString& texto) {
    return Mensagem(UsuarioLogado + texto, QStringLiteral("Responda-me"), QStringLiteral("?")) == u"SIM";
}

}  // namespace

QString CodigoBarraGrade(const QString& codigoProduto, const QString& recno1, const QString& recno2) {
    const auto parte = [](const QString& texto, int minimo) {
        // The width is the larger of the minimum and the text's own length, so a long code is not
        // cut. Code 123 with records 7 and 45 gives 000123, 007 and 045, joined as 000123007045.
        return FiltraTexto(texto, qMax(minimo, int(texto.trimmed().size())), false, u'0');
    };
    return parte(codigoProduto, 6) + parte(recno1, 3) + parte(recno2, 3);
}

bool CriarGradeAuto(Consulta& produtos, bool painelVisivel, const QStringList& valores1, const QStringList& valores2,
                    const std::function<void(int, int)>& progresso) {
    if (!produtos.ativo() || produtos.vazio()) return false;
    // A panel with just one list filled falls to the full mode, not to half a manual one.
    const bool manual = painelVisivel && !valores1.isEmpty() && !valores2.isEmpty();
    // Each combination as the two record numbers.
    QList<std::pair<QString, QString>> combinacoes;
    if (manual) {
        if (progresso) progresso(0, produtos.totalRegistros());
        if (!pergunta(PerguntaApagar)) return false;
        // Logged after the user agrees and before the unit starts, so the entry tells of the
        // request, not of its success. It names the product the cursor stands on, not the whole
        // list.
        RegistraLog(QStringLiteral("Grade combinar"),
                    QStringLiteral(" utilizou a função de combinação de grade no cadastro de estoque, [") +
                        produtos.campo(u"empresa").comoTexto() + QStringLiteral(" - ") + produtos.campo(u"codigo").comoTexto() +
                        QStringLiteral(" - ") + produtos.campo(u"descricao").comoTexto() + u']');
        // Two values by three give six pairs. Their order is the order of insertion for each
        // product.
        for (const QString& v1 : valores1)
            for (const QString& v2 : valores2)
                combinacoes.append({recnoDe(QStringLiteral("gradedesc1"), v1), recnoDe(QStringLiteral("gradedesc2"), v2)});
    } else {
        if (!pergunta(QStringLiteral(", será realizado a criação de todas as combinações possivéis de grade pelo fato de não ter "
                                     "utilizado a combinação manual, deseja continuar?")))
            return false;
        const QStringList r1 = ValoresSql(QStringLiteral("select recno from gradedesc1"));
        const QStringList r2 = ValoresSql(QStringLiteral("select recno from gradedesc2"));
        // Tested before the deletion question: with either table empty there would be no pairs,
        // and the old rows would go without new ones to replace them.
        if (r1.isEmpty() || r2.isEmpty()) {
            Mensagem(UsuarioLogado + QStringLiteral(", precisa criar as combinações de cores e tamanhos para que possa ser usada esta "
                                                    "função!"),
                     QStringLiteral("Sucesso !!!"), QStringLiteral("OK"));
            return false;
        }
        if (!pergunta(PerguntaApagar)) return false;
        for (const QString& a : r1)
            for (const QString& b : r2) combinacoes.append({a, b});
    }

    QStringList semCodigo, mantidas;
    // Declared ahead of the unit, so it is still there when the unit is destroyed. The statements
    // below do not show their own failures; this watch collects them for the single message at the
    // end.
    VigiaFalhasSql vigia;
    Transacao unidade(rede());
    // The rows that stock movements refer to stay: their movements would
    // lose their size and colour, and the variant its balance.  Only the
    // others are replaced; a kept combination is not made twice.
    QHash<QString, QSet<std::pair<QString, QString>>> emUso;
    if (manual && FormProceda) FormProceda->MostrarAvisoProcesso(QStringLiteral("Apagando grade dos itens filtrados..."));
    for (produtos.primeiro(); !produtos.eof(); produtos.proximo()) {
        const QString recno = produtos.campo(u"recno").comoTexto();
        // Read inside the unit, where a failure is told once it is undone.
        Consulta usadas(&rede());
        // The condition on grademovimento mirrors the one of the delete below, so each grid row is
        // either noted as kept or deleted. Change one and the other must follow.
        usadas.setSql(QStringLiteral("select g.id_gradedesc1,g.id_gradedesc2 from grade g where g.id_estoque=") + Aspas(recno) +
                      QStringLiteral(" and exists (select 1 from grademovimento m where m.id_grade=g.recno)"));
        if (!usadas.abre()) {
            // This query is opened directly, so its failure is put into the watch by hand. Without
            // that, the second pass would run and the unit could be confirmed with deletions
            // missing.
            vigia.anota(usadas.sql(), usadas.erro().mensagem);
            break;
        }
        for (usadas.primeiro(); !usadas.eof(); usadas.proximo())
            emUso[recno].insert({usadas.campo(u"id_gradedesc1").comoTexto(), usadas.campo(u"id_gradedesc2").comoTexto()});
        if (!usadas.vazio()) mantidas << produtos.campo(u"codigo").comoTexto();
        if (!ExecutaSql(QStringLiteral("delete from grade where id_estoque=") + Aspas(recno) +
                            QStringLiteral(" and not exists (select 1 from grademovimento m where m.id_grade=grade.recno)"),
                        &rede(), false))
            break;  // the watch below gives the unit up and tells why;
    }
    // Stands after the loop so that the notice also goes away when a failure broke out of it.
    if (manual && FormProceda) FormProceda->MostrarAvisoProcesso(QString());
    int posicao = 0;
    // The failure count in the condition skips this pass when a deletion failed, and ends it after
    // the inner loop breaks on a refused insert.
    for (produtos.primeiro(); vigia.falhas() == 0 && !produtos.eof(); produtos.proximo()) {
        const QString recno = produtos.campo(u"recno").comoTexto();
        const QString empresa = produtos.campo(u"empresa").comoTexto();
        const QString codigo = produtos.campo(u"codigo").comoTexto();
        const QSet<std::pair<QString, QString>> usadas = emUso.value(recno);
        for (const auto& [r1, r2] : combinacoes) {
            // With six combinations and one of them in use by movements, the product gets five new
            // rows beside the kept one.
            if (usadas.contains({r1, r2})) continue;
            QString barras = CodigoBarraGrade(codigo, r1, r2);
            // The search is limited to products of the same company; an equal barcode in another
            // company is no clash.
            if (ExisteLinha(QStringLiteral("select grade.id_estoque from grade inner join estoque on estoque.recno=grade.id_estoque "
                                           "and estoque.empresa=") +
                            Aspas(empresa) + QStringLiteral(" where grade.codigofornecedor=") + Aspas(barras)) ==
                Existencia::Sim) {
                // A barcode another product's row already has is left out,
                // and the user is told which products lack one.
                barras.clear();
                if (!semCodigo.contains(codigo)) semCodigo << codigo;
            }
            if (!ExecutaSql(QStringLiteral("insert into grade (id_estoque,codigofornecedor,id_gradedesc1,id_gradedesc2) value(") +
                                Aspas(recno) + u',' + Aspas(barras) + u',' + Aspas(r1) + u',' + Aspas(r2) + u')',
                            &rede(), false)) break;  // the watch below gives the unit up and tells why;
        }
        if (manual && progresso) progresso(++posicao, produtos.totalRegistros());
    }
    if (vigia.falhas() > 0) {
        // Undone before the message, so the unit does not stay open while the box waits for the
        // user.
        unidade.desfaz();
        Mensagem(UsuarioLogado + QStringLiteral(", a grade não foi criada: ") + vigia.erro(), QStringLiteral("Atenção"),
                 QStringLiteral("ERRO"));
        return false;
    }
    if (!unidade.confirma()) return false;
    // Both passes left the cursor at the end of the list.
    produtos.primeiro();
    if (!mantidas.isEmpty())
        Mensagem(UsuarioLogado + QStringLiteral(", a grade de [") + mantidas.join(QStringLiteral(", ")) +
                     QStringLiteral("] tem lançamentos em movimentação de grade: essas combinações foram mantidas e as "
                                    "outras recriadas !!!"),
                 QStringLiteral("Atenção"), QStringLiteral("OK"));
    if (!semCodigo.isEmpty())
        Mensagem(UsuarioLogado + QStringLiteral(", os códigos de barra da grade já existiam em outro produto e ficaram em branco "
                                                "para [") +
                     semCodigo.join(QStringLiteral(", ")) + QStringLiteral("] !!!"),
                 QStringLiteral("Atenção"), QStringLiteral("OK"));
    Mensagem(UsuarioLogado + QStringLiteral(", criado grade com sucesso!"), QStringLiteral("Sucesso !!!"), QStringLiteral("OK"));
    return true;
}
