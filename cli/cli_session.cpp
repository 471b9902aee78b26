#include "cli/cli_session.h"

#include "cli/cli_link.h"
#include "core/cipher_keys.h"
#include "core/shared_state.h"

CliSession::CliSession(const LinkOptions &options, QObject *parent)
    : QObject(parent), options_(options)
{
    radio_ = std::make_unique<RadioSession>(terminal_, echo_, CipherKeys::load(options_.keyFile()));
    if (options_.via)
        radio_->state().targets().setRelay(*options_.via);
    link_ = std::make_unique<CliLink>(*radio_, options_);
}

CliSession::~CliSession()
{
    // Close while the session is whole, so nothing it owns reports into a
    // half-destroyed object.
    link_.reset();
}
