# The reliability campaign's counts, as CAMPAIGN_<name> variables.
file(STRINGS ${PROJECT_SOURCE_DIR}/tests/reliability/campaign.env campaign_lines REGEX "^[A-Z]")
foreach(line IN LISTS campaign_lines)
    string(REGEX MATCH "^([A-Z_]+)=\"?([^\"]*)\"?$" ignored "${line}")
    set(CAMPAIGN_${CMAKE_MATCH_1} "${CMAKE_MATCH_2}")
endforeach()
