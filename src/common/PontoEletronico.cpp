#include "common/PontoEletronico.h"

#include "core/Conversoes.h"
#include "core/Datas.h"
#include "core/Proceda.h"
#include "core/Sql.h"
#include "platform/db/Conexao.h"
#include "platform/db/Consulta.h"

#include <array>

namespace {

Conexao& Rede() { return FormProceda->ZelvarRede; }

QString Txt(const Consulta& c, QStringView campo) {
    const Campo f = c.campoSeExiste(campo);
    return f.valido() && !c.vazio() && !f.isNull() ? f.comoTextoSql() : QString();
}

// The schedule columns of a weekday, in the order of the four expected times.
const std::array<const char*, 4> kTurnos{"Entradaturnoum", "Saidaturnoum", "Entradaturnodois", "Saidaturnodois"};
const std::array<const char*, 4> kPrevistas{"entradaprevistaturnoum", "saidaprevistaturnoum", "entradaprevistaturnodois",
                                            "saidaprevistaturnodois"};
// Monday first, as QDate::dayOfWeek counts from 1.
const std::array<const char*, 7> kDias{"Seg", "Ter", "Qua", "Qui", "Sex", "Sab", "Dom"};

struct AvisoPonto {
    bool ativo;
    explicit AvisoPonto(bool a) : ativo(a) {
        if (ativo) FormProceda->MostrarAvisoProcesso(QStringLiteral("Montando Arquivo de Ponto Eletrônico"));
    }
    ~AvisoPonto() {
        if (ativo) FormProceda->MostrarAvisoProcesso(QString());
    }
};

}  // namespace

void MontaArquivoPonto(const QString& usuario, const QString& mostrarAviso, const QDate& inicio, const QDate& fim) {
    if (!FormProceda || !inicio.isValid() || !fim.isValid()) return;
    AvisoPonto aviso(mostrarAviso == u"1");
    Conexao& rede = Rede();

    Consulta vendedor(&rede);
    AbreSql(vendedor, rede, QStringLiteral("select * from vendedor where apelido=") + Aspas(usuario));
    const bool comEscala = Txt(vendedor, u"RegistraPontoEletronico").trimmed().toUpper() == u"S";

    for (QDate dia = inicio; dia <= fim; dia = dia.addDays(1)) {
        std::array<QString, 4> previstas;
        if (comEscala)
            for (int i = 0; i < 4; ++i) {
                const QString v = Txt(vendedor, QString::fromLatin1(kDias[dia.dayOfWeek() - 1]) + QLatin1String(kTurnos[i])).trimmed();
                previstas[i] = v.isEmpty() ? QStringLiteral("0") : v;
            }
        Consulta linha(&rede);
        AbreSql(linha, rede,
                QStringLiteral("select recno,entradaturnoum,saidaturnoum,entradaturnodois,saidaturnodois,entradaprevistaturnoum,"
                               "saidaprevistaturnoum,entradaprevistaturnodois,saidaprevistaturnodois from ponto where usuario=") +
                    Aspas(usuario) + QStringLiteral(" and data=") + Aspas(dia.toString(QStringLiteral("yyyy-MM-dd"))));
        if (!linha.ativo()) continue;
        const QString data = Aspas(dia.toString(QStringLiteral("yyyy-MM-dd")));
        // A row that could not be written is logged by the executor; every
        // build of the file fills the days still missing, so it comes next time.
        if (linha.vazio()) {
            // Without a weekly schedule there is nothing to expect, on
            // working days as on Sundays.
            if (!comEscala)
                (void)ExecutaSql(
                    QStringLiteral("insert into ponto (usuario,data) VALUES (") + Aspas(usuario) + u',' + data + u')',
                    &rede, false);
            else
                (void)ExecutaSql(
                    QStringLiteral("insert into ponto (usuario,data,entradaprevistaturnoum,saidaprevistaturnoum,"
                                   "entradaprevistaturnodois,saidaprevistaturnodois) VALUES (") +
                        Aspas(usuario) + u',' + data + u',' + Aspas(previstas[0]) + u',' + Aspas(previstas[1]) + u',' +
                        Aspas(previstas[2]) + u',' + Aspas(previstas[3]) + u')',
                    &rede, false);
            continue;
        }
        if (!comEscala) continue;
        bool semPrevistas = true;
        for (const char* c : kPrevistas)
            if (!Txt(linha, QString::fromLatin1(c)).trimmed().isEmpty()) semPrevistas = false;
        if (!semPrevistas) continue;
        // Only the expected times are written: the punches of the row stay.
        // Logged when it fails; the next build finds the row still without them.
        (void)ExecutaSql(QStringLiteral("update ponto set entradaprevistaturnoum=") + Aspas(previstas[0]) +
                             QStringLiteral(",saidaprevistaturnoum=") + Aspas(previstas[1]) +
                             QStringLiteral(",entradaprevistaturnodois=") + Aspas(previstas[2]) +
                             QStringLiteral(",saidaprevistaturnodois=") + Aspas(previstas[3]) +
                             QStringLiteral(" where recno=") + Aspas(Txt(linha, u"recno")),
                         &rede, false);
    }
}
