#pragma once
// The program keeps much of its state in process-wide variables: the global
// values, the global-state form, the hooks other subsystems plug in, the
// message presenter, the printer provider.  A test that changes one of them
// and fails before putting it back (or forgets to) would hand the next test a
// different program.  The listener below takes a copy of all of it before
// every test and puts it back after the test's fixture is gone, so that tests
// pass in any order and one process runs them all.

#include <gtest/gtest.h>

#include <QStringList>
#include <memory>

struct InstantaneoPrograma;

// Takes the copy of everything the listener guards (shared: the type is
// complete only where it is made).
std::shared_ptr<InstantaneoPrograma> CapturaEstadoPrograma();
// Puts back what the copy holds.
void RestauraEstadoPrograma(const InstantaneoPrograma& instantaneo);

// Installed by TestMain: a copy on every test start, put back on its end.
class GuardaEstadoPrograma final : public ::testing::EmptyTestEventListener {
public:
    GuardaEstadoPrograma();
    ~GuardaEstadoPrograma() override;
    void OnTestStart(const ::testing::TestInfo& teste) override;
    void OnTestEnd(const ::testing::TestInfo& teste) override;

private:
    std::shared_ptr<InstantaneoPrograma> instantaneo_;
};

// The names of the process-wide variables the copy holds (the inline and
// extern variables of the headers under src/), and of the value members of
// the global-state form: a variable added to the program without being added
// to the copy fails the check that compares these with the headers.
QStringList VariaveisGuardadas();
QStringList ValoresProcedaGuardados();
