#pragma once

#include <cstddef>

#include "base/result.h"
#include "config/app_context.h"
#include "config/page_assets.h"

namespace murv::shell {

// The stack of the thread that builds the application context: 8 MiB, far more than the main
// thread's, so that the context's construction never depends on how deep the main thread's stack
// may grow.
inline constexpr std::size_t CONTEXT_THREAD_STACK_BYTES = 8'388'608;

// Builds the application context from the page's files on a thread of its own with that stack,
// and waits for it to end. Fails when the thread cannot be started or the build fails inside it;
// the text says which.
[[nodiscard]] Result<config::AppContext> build_context_on_own_thread(config::PageAssets assets);

}  // namespace murv::shell
