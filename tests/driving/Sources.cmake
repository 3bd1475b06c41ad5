target_sources(longhaul_tests PRIVATE
)
