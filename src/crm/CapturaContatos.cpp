/*
 * Turns lines of text into rows of climkt or clipot, and rows of clipot into organizer activities.
 * The two Corta functions only slice text; the file readers pass them one line at a time and write
 * each result before taking the next line. There is no transaction around a run, so whatever was
 * written before a stop stays written. Both entry points that read a file return -1 when it can't
 * be read, while zero or more is a count of rows. GeraProspeccao reads no file: it takes its
 * prospects from clipot and its deadline from PrazoProspeccao.
 */
#include "crm/CapturaContatos.h"

#include "common/Comunicacao.h"
#include "common/Contadores.h"
#include "core/Datas.h"
#include "core/Globais.h"
#include "core/Mensagem.h"
#include "core/Proceda.h"
#include "core/Sql.h"
#include "platform/db/Consulta.h"
#include "platform/db/Citacao.h"
#include "platform/sys/ArquivoTexto.h"

#include <QStringList>

LinhaCaptura CortaLinhaCaptura(const QString& l) {
    // Positions of the layout, 1-based and inclusive; the seller's last
    // character is also the company's first.
    auto corta = [&l](int de, int ate) { return l.mid(de - 1, ate - de + 1).trimmed(); };
    // The pair 38 to 55 becomes mid(37, 18). Columns 56, 57, 94, 110, 130 and 133 to 136 are read
    // by no field. A line that ends before a field starts gives an empty text there, so short
    // lines need no length check.
    return {corta(1, 37),   corta(38, 55),   corta(58, 85),   corta(85, 93),
            corta(95, 109), corta(111, 129), corta(131, 132), corta(137, 161)};
}

int CapturaMarketing(const QString& arquivo) {
    bool ok = false;
    const QStringList linhas = LeLinhas(arquivo, &ok);
    if (!ok) return -1;
    int incluidas = 0;
    for (const QString& linha : linhas) {
        const LinhaCaptura c = CortaLinhaCaptura(linha);
        if (c.nome.isEmpty()) continue;
        // Only a definite Nao lets the line through: a lookup that failed counts as present, so an
        // error never leads to a second row. The lookup runs anew for each line, after the earlier
        // inserts.
        if (ExisteLinha(QStringLiteral("select recno from climkt where nome=") + CitaTextoSql(c.nome) +
                        QStringLiteral(" limit 0,1")) != Existencia::Nao)
            continue;
        QStringList v;
        // This order has to match the column list of the insert below; a field added to one must
        // be added to the other at the same place.
        for (const QString* t : {&c.nome, &c.tipo, &c.vendedor, &c.empresa, &c.extra1, &c.cidade, &c.uf, &c.telefone})
            v << CitaTextoSql(*t);
        if (ExecutaSql(QStringLiteral("insert into climkt (nome,tipo,vendedor,empresa,extra1,cidade,uf,telefonecomercial) "
                                      "values (") + v.join(u',') + u')',
                       nullptr, false))
            ++incluidas;
    }
    return incluidas;
}

// Only the first semicolon splits: "Ana;3222;ramal 5" gives the name "Ana" and the phone
// "3222;ramal 5".
LinhaImportacao CortaLinhaImportacao(const QString& linha) {
    const qsizetype ponto = linha.indexOf(u';');
    if (ponto < 0) return {QString(), linha.left(40)};
    return {linha.left(ponto).left(60), linha.mid(ponto + 1).left(40)};
}

int ImportaLinhasPotenciais(const QStringList& linhas, const QString& atividade, const QString& vendedor,
                            const QString& agora, Conexao& rede, QString* erro,
                            const std::function<void(int, const QString&)>& progresso) {
    int contador = 0;
    for (const QString& linha : linhas) {
        const LinhaImportacao l = CortaLinhaImportacao(linha);
        // Called before the row is written, so the count is of lines already registered: the first
        // line reports 0.
        if (progresso) progresso(contador, l.nome);
        // Two workstations importing at once: the unique index on id_cliente
        // sends the later one to the next free number.
        const QString proposto = QString::number(
            UltimoValorCampo(QStringLiteral("clipot"), QStringLiteral("rede"), QStringLiteral("id_cliente"), QString(), &rede) + 1);
        const qint64 codigo = GravaComCodigoLivre(
            QStringLiteral("clipot"), QStringLiteral("id_cliente"), proposto,
            [&](qint64 id) {
                // The insert uses the id handed in, not the proposed text, because a retry comes
                // with a different number.
                return ExecutaSql(QStringLiteral("insert into clipot (inclusao,id_cliente,fantasia,nome,fonecomercial,"
                                                 "atividade,vendedor) values (") +
                                      QStringList{DataHoraSql(agora), QString::number(id), CitaTextoSql(l.nome),
                                                  CitaTextoSql(l.nome), CitaTextoSql(l.fone), CitaTextoSql(atividade),
                                                  CitaTextoSql(vendedor)}
                                          .join(u',') +
                                      u')',
                                  &rede, false);
            },
            // Each refused number was just saved by another workstation, so
            // every retry is progress: a long import racing another one must
            // not stop after a handful of them.
            &rede, 100);
        // No line is skipped in this loop, so contador is both the number of rows written and the
        // zero-based position of the line that failed.
        if (codigo <= 0) {
            if (erro) *erro = rede.erro().mensagem;
            return contador;
        }
        ++contador;
    }
    return contador;
}

int ImportaPotenciais(const QString& arquivo, const QString& atividade, const QString& vendedor,
                      const std::function<void(int, const QString&)>& progresso) {
    bool ok = false;
    const QStringList linhas = LeLinhas(arquivo, &ok);
    if (!ok) {
        Mensagem(UsuarioLogado + QStringLiteral(", não foi possível ler o arquivo ") + arquivo + QStringLiteral(" !!!"),
                 QStringLiteral("Atenção"));
        return -1;
    }
    // Taken once, so every row of one import carries the same inclusao. The workstation's date
    // source serves only when DataHoraAtual is blank.
    const QString agora = DataHoraAtual.isEmpty() ? DataHoraParaTexto(AgoraDatas()) : DataHoraAtual;
    QString erro;
    const int contador =
        ImportaLinhasPotenciais(linhas, atividade, vendedor, agora, FormProceda->ZelvarRede, &erro, progresso);
    if (contador < linhas.size())
        Mensagem(UsuarioLogado + QStringLiteral(", a linha ") + QString::number(contador + 1) +
                     QStringLiteral(" não foi gravada: ") + erro,
                 QStringLiteral("Atenção"));
    return contador;
}

// Zero and negative terms both become 3 days. These are calendar days, weekends included: from 8
// April, a term of 5 falls on 13 April and a term of 0 on 11 April.
QString PrazoProspeccao(int prazo, const QDate& hoje) {
    return DataParaTexto(hoje.addDays(prazo > 0 ? prazo : 3)) + QStringLiteral(" 17:00:00");
}

int GeraProspeccao(const QString& nomeAtividade, const QString& condicao,
                   const std::function<void(const QString&)>& progresso) {
    Conexao& rede = FormProceda->ZelvarRede;
    Consulta tipo(&rede);
    if (!AbreSql(tipo, rede, QStringLiteral("select * from icatividade where NomeAtividade=") + CitaTextoSql(nomeAtividade)))
        return 0;
    // An unknown type does not stop the run: it gives a term of 0, which PrazoProspeccao turns
    // into 3 days, and an empty problem text. A Prazo that isn't a number also reads as 0.
    const int prazo = tipo.vazio() ? 0 : tipo.campo(u"Prazo").comoTexto().toInt();
    const QString problema = tipo.vazio() ? QString() : tipo.campo(u"EnviarTexto").comoTextoSql();
    // The server's date as the heartbeat keeps it.
    const QDate hoje = DataHoje.isValid() ? DataHoje : AgoraDatas().date();
    const QString vence = PrazoProspeccao(prazo, hoje);
    Consulta potenciais(&rede);
    // The condition is appended as it comes, so it must bring its own "where" or be empty.
    if (!AbreSql(potenciais, rede,
                 QStringLiteral("select fantasia,fonecomercial from clipot ") + condicao))
        return 0;
    int criadas = 0;
    for (potenciais.primeiro(); !potenciais.eof(); potenciais.proximo()) {
        const QString fantasia = potenciais.campo(0).comoTextoSql();
        // An unreadable answer is no proof of absence: no second activity.
        if (ExisteLinha(QStringLiteral("select recno from atendcli where ResumoProblema=") + CitaTextoSql(nomeAtividade) +
                        QStringLiteral(" and Cliente=") + CitaTextoSql(fantasia)) != Existencia::Nao)
            continue;
        // Requested only after the prospect has passed the check above. A blank number, or a
        // refused activity below, ends the whole run, and the count of those already created is
        // still returned.
        const QString numero = ProximoNumero(FormProceda->EmpresaPadrao, QStringLiteral("AT"), QStringLiteral("concluid"));
        if (numero.isEmpty()) break;
        if (!IncluiAtividadeParlex(numero, nomeAtividade, QStringLiteral("NORMAL"), QStringLiteral("ZELVAR"),
                                   QStringLiteral("9.99.999"), fantasia, QStringLiteral("O MESMO"), problema, QString(),
                                   vence, QString(), QString(), QString(), QString()))
            break;
        ++criadas;
        if (progresso) progresso(fantasia);
    }
    return criadas;
}
