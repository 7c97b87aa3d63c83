#include "shell/context_thread.h"

#include <pthread.h>

#include <cstring>
#include <exception>
#include <optional>
#include <string>
#include <utility>

namespace murv::shell {
namespace {

// What the thread is given and what it leaves behind; `run` reads it only after the join.
struct ContextJob {
  std::optional<config::PageAssets> assets;
  std::optional<config::AppContext> context;
  std::string failure;
};

void* build_context(void* data) {
  auto* job = static_cast<ContextJob*>(data);
  try {
    job->context = config::build_app_context(std::move(*job->assets));
  } catch (const std::exception& error) {
    // Out of memory is all that can go wrong here; it must not cross the thread's edge.
    job->failure = error.what();
  }
  return nullptr;
}

std::string thread_failure(const char* step, int error) {
  return std::string("cannot ") + step +
         " the thread that builds the application context: " + std::strerror(error);
}

}  // namespace

Result<config::AppContext> build_context_on_own_thread(config::PageAssets assets) {
  ContextJob job{std::move(assets), std::nullopt, {}};
  pthread_attr_t attributes;
  if (const int error = pthread_attr_init(&attributes); error != 0) {
    return fail(thread_failure("set up", error));
  }
  int error = pthread_attr_setstacksize(&attributes, CONTEXT_THREAD_STACK_BYTES);
  pthread_t thread{};
  if (error == 0) {
    error = pthread_create(&thread, &attributes, build_context, &job);
  }
  pthread_attr_destroy(&attributes);
  if (error != 0) {
    return fail(thread_failure("start", error));
  }
  if (const int join_error = pthread_join(thread, nullptr); join_error != 0) {
    return fail(thread_failure("wait for", join_error));
  }
  if (!job.context) {
    return fail("building the application context failed: " + job.failure);
  }
  return std::move(*job.context);
}

}  // namespace murv::shell
